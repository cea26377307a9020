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
// symbol faces and vertical ("@") faces are left out, each family is listed
// once by the name a stylesheet names it by, and the names stay in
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
    // Selects the face named `name` (ignoring case). A name the list lacks,
    // a face this system does not have, is added as an entry of its own so
    // that the box shows the name the menu uses. Returns its index; -1 for
    // an empty name, which selects nothing.
    int SelectFace(const QString& name);

    // The family name in a stylesheet's terms: Qt names a family that
    // several foundries make "Family [Foundry]", which no stylesheet knows,
    // and lists its generic families as "Serif", "Sans Serif" and
    // "Monospace", which a stylesheet calls serif, sans-serif and monospace.
    static QString FamilyName(const QString& reported);
    // Whether a name is one of the stylesheet's generic families.
    static bool IsGenericFamily(const QString& name);
    // The tool tip of an entry added for a face the system lacks.
    static QString MissingFaceTip();

private:
    FontSource fontSource;
};
