#include "controls/FontComboBox.h"

#include <QFontDatabase>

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
        if (face.symbol || face.name.startsWith(u'@') || face.name.trimmed().isEmpty())
            continue;
        // One entry per face, however often the source reports it.
        if (findText(face.name, Qt::MatchFixedString) >= 0)
            continue;
        AddString(face.name);
    }
}

int CFontComboBox::AddString(const QString& face)
{
    int index = 0;
    while (index < count() && itemText(index).compare(face, Qt::CaseInsensitive) <= 0)
        ++index;
    insertItem(index, face);
    return index;
}
