#pragma once

#include <QDialog>

// A dialog whose OnInitDialog runs once, just before it is first shown, after
// its controls exist and its owner has set its members.
class CDialog : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;

    void setVisible(bool visible) override;

protected:
    virtual void OnInitDialog() {}

private:
    bool initialized = false;
};
