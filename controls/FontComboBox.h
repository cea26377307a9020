#pragma once

#include "platform/DialogTemplate.h"

#include <QComboBox>
#include <QList>

#include <functional>

struct FontFace
{
    QString name;
    bool symbol = false; // a symbol face (its only writing system is Symbol)
};
// Reports one entry per installed typeface.
using FontSource = std::function<QList<FontFace>()>;

// The list of installed faces. It fills itself once a template builder made it:
// symbol faces and vertical ("@") faces are left out, and the names stay in
// alphabetical order, ignoring case.
class CFontComboBox : public QComboBox, public CTemplateControl
{
    Q_OBJECT

public:
    explicit CFontComboBox(QWidget* parent = nullptr);

    // QFontDatabase's families.
    static FontSource SystemFontSource();
    // The source new boxes use (e.g. a fixed list in tests); null restores the system's.
    // Returns the previous one.
    static FontSource SetDefaultFontSource(FontSource source);
    void SetFontSource(FontSource source) { fontSource = std::move(source); }

    void TemplateApplied() override;
    void Fill();
    // Inserts a face at its sorted place; returns its index.
    int AddString(const QString& face);

private:
    FontSource fontSource;
};
