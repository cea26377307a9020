/*
 * Fills a combo box with the usable font families, sorted and without repeats. A replaceable
 * callback supplies the faces: the constructor takes it from a process-wide default, and Fill
 * converts each reported name to its stylesheet form before inserting it. SetDefaultFontSource
 * therefore affects only boxes constructed afterwards, and SetFontSource must come before
 * TemplateApplied to shape the list built there.
 */
#include "controls/FontComboBox.h"

#include <QFontDatabase>

#include <utility>

namespace {

FontSource& DefaultSource()
{
    static FontSource source;
    return source;
}

} // namespace

CFontComboBox::CFontComboBox(QWidget* parent) : QComboBox(parent)
{
    fontSource = DefaultSource() ? DefaultSource() : SystemFontSource();
}

FontSource CFontComboBox::SystemFontSource()
{
    return [] {
        QList<FontFace> faces;
        for (const QString& family : QFontDatabase::families()) {
            const QList<QFontDatabase::WritingSystem> systems =
                QFontDatabase::writingSystems(family);
            // A family that offers Symbol alongside other writing systems still counts as a text
            // face.
            faces.append({family, systems.size() == 1 && systems.front() == QFontDatabase::Symbol});
        }
        return faces;
    };
}

FontSource CFontComboBox::SetDefaultFontSource(FontSource source)
{
    FontSource previous = std::move(DefaultSource());
    DefaultSource() = std::move(source);
    return previous;
}

void CFontComboBox::TemplateApplied()
{
    Fill();
}

void CFontComboBox::Fill()
{
    if (!fontSource)
        return;
    for (const FontFace& face : fontSource()) {
        const QString name = FamilyName(face.name);
        if (face.symbol || name.startsWith(u'@') || name.isEmpty())
            continue;
        // One entry per family, however often (and from however many
        // foundries) the source reports it.
        if (findText(name, Qt::MatchFixedString) >= 0)
            continue;
        AddString(name);
    }
}

QString CFontComboBox::FamilyName(const QString& reported)
{
    QString name = reported.trimmed();
    if (name.endsWith(u']')) {
        // For "Foo [Bar]" the last " [" is at 3, so "Foo" remains; a bracket without a space
        // before it stays part of the name.
        if (const qsizetype open = name.lastIndexOf(u" ["); open > 0)
            name = name.left(open).trimmed();
    }
    static const std::pair<QString, QString> generic[] = {
        {QStringLiteral("Serif"), QStringLiteral("serif")},
        {QStringLiteral("Sans Serif"), QStringLiteral("sans-serif")},
        {QStringLiteral("Monospace"), QStringLiteral("monospace")},
    };
    // The match is exact and case-sensitive: "Serif" becomes "serif", while "Old Serif" passes
    // through unchanged.
    for (const auto& [qtName, cssName] : generic) {
        if (name == qtName)
            return cssName;
    }
    return name;
}

bool CFontComboBox::IsGenericFamily(const QString& name)
{
    static const QStringList generic{QStringLiteral("serif"), QStringLiteral("sans-serif"),
                                     QStringLiteral("monospace")};
    return generic.contains(name);
}

QString CFontComboBox::MissingFaceTip()
{
    return QStringLiteral("Not installed here: pages show it where the visitor's system has it");
}

int CFontComboBox::SelectFace(const QString& name)
{
    if (name.isEmpty()) {
        setCurrentIndex(-1);
        return -1;
    }
    int index = findText(name, Qt::MatchFixedString);
    if (index < 0) {
        // The name is inserted as given, without FamilyName, and the tip marks it as not
        // installed.
        index = AddString(name);
        setItemData(index, MissingFaceTip(), Qt::ToolTipRole);
    }
    setCurrentIndex(index);
    return index;
}

int CFontComboBox::AddString(const QString& face)
{
    int index = 0;
    // This scan relies on the list being sorted already. With Arial and Verdana present, "courier"
    // stops at index 1.
    while (index < count() && itemText(index).compare(face, Qt::CaseInsensitive) <= 0)
        ++index;
    insertItem(index, face);
    return index;
}
