#pragma once

#include "platform/DataExchange.h"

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

// The list of installed faces. It fills itself when it takes over its template
// control: symbol faces and vertical ("@") faces are left out, and the names stay in
// alphabetical order, ignoring case.
class CFontComboBox : public QComboBox, public CAttachableControl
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

    void PreSubclassWindow() override;
    void Fill();
    // Inserts a face at its sorted place; returns its index.
    int AddString(const QString& face);

private:
    FontSource fontSource;
};
