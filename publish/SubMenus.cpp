/*
 * Builds the HTML for a menu's nested items and checks the contrast of their captions. Read passes
 * the object's settings through an in-memory archive and flattens the item tree into `levels`,
 * where an entry refers to the level of its own sub-items by index. Html, FilesUsed and
 * LowContrastCaptions all work from that list, so Read has to succeed first; until then they treat
 * the menu as having no sub-items. Html also asks the object for every address by link number, so
 * it needs the object that Read saw, with its items unchanged.
 */
#include "publish/SubMenus.h"

#include "model/MenuSettings.h"
#include "model/SettingsArchive.h"
#include "module/TessalyExtension.h"
#include "platform/ObjectBytes.h"
#include "platform/PublishLayout.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

constexpr auto scriptFile = u"orvalle-submenu.js";
constexpr auto stylesheetFile = u"orvalle-submenu.css";

QString FileAddress(QString dataPath, const char16_t* fileName)
{
    // An empty path stays empty, since a slash added to it would point at the root of the site
    // instead of the page's own folder. A path of ".." becomes "../" before the name is added.
    if (!dataPath.isEmpty() && !dataPath.endsWith(u'/'))
        dataPath += u'/';
    return (dataPath + QString::fromUtf16(fileName)).toHtmlEscaped();
}

QString ColorText(COLORREF color)
{
    // COLORREF holds red in its lowest byte, so the channels are taken out one by one: 0x00FF8000
    // has red 00, green 80 and blue FF, and gives "#0080FF".
    return QStringLiteral("#%1%2%3")
        .arg(GetRValue(color), 2, 16, QChar(u'0'))
        .arg(GetGValue(color), 2, 16, QChar(u'0'))
        .arg(GetBValue(color), 2, 16, QChar(u'0'))
        .toUpper();
}

QRgb ToRgb(COLORREF color)
{
    return qRgb(int(GetRValue(color)), int(GetGValue(color)), int(GetBValue(color)));
}

// Links and targets go in as typed, as the module writes its own, except
// that a quote cannot end the attribute early.
QString AttributeText(QString text)
{
    return text.replace(u'"', QStringLiteral("&quot;"));
}

QString LevelId(int level)
{
    // Html uses this both for a level's id and for the entries that open it, so the two stay
    // equal. Index 0 gives "$ID$-level1".
    return QStringLiteral("$ID$-level%1").arg(level + 1);
}

} // namespace

QStringList CSubMenus::Files()
{
    return {QString::fromUtf16(scriptFile), QString::fromUtf16(stylesheetFile)};
}

QList<CPageFile> CSubMenus::FilesUsed(const QList<CPageFile>& enhancement) const
{
    if (!IsEmpty())
        return enhancement;
    const QStringList own = Files();
    QList<CPageFile> used;
    for (const CPageFile& file : enhancement) {
        if (!own.contains(file.name))
            used.append(file);
    }
    return used;
}

bool CSubMenus::Read(CTessalyExtension& object, QString* error)
{
    // Cleared before anything can fail, so that a failed read leaves no levels from an earlier
    // one.
    levels.clear();
    CMenuSettings settings;
    try {
        const QByteArray bytes = StoreToBytes([&object](CArchive& ar) { object.Serialize(ar); });
        LoadFromBytes(bytes, [&settings](CArchive& ar) { SerializeSettings(ar, settings); });
    } catch (const CArchiveException& e) {
        *error = QStringLiteral("the object's record cannot be read: %1").arg(e.Message());
        return false;
    }
    textColor = settings.style.textColor;
    // Links are numbered in pre-order: an item, then its sub-items at any
    // depth, then the next item.
    int link = 0;
    int number = 0;
    for (const CMenuItem& item : settings.menuItems) {
        ++number;
        // Counts the top-level item itself, so AddLevel starts at its first sub-item. If item 1
        // has two sub-items and item 2 has none, item 1 is link 0, its sub-items are 1 and 2, item
        // 2 is 3, and the count ends at 4.
        ++link;
        if (!item.subItems.IsEmpty())
            AddLevel(item, QString::number(number), number, link);
    }
    // Html passes these numbers to GetURL, so a count that differs could pair captions with the
    // wrong addresses; the whole menu is dropped instead.
    if (link != object.GetURLCount()) {
        levels.clear();
        *error = QStringLiteral("the object's record holds %1 items, but the object names %2 "
                                "links")
                     .arg(link)
                     .arg(object.GetURLCount());
        return false;
    }
    return true;
}

void CSubMenus::AddLevel(const CMenuItem& parent, const QString& path, int topItem, int& link)
{
    // The level is reached by index, not by a held reference, because the recursion below appends
    // to `levels` and may move its elements.
    const int index = int(levels.size());
    levels.append(Level{topItem, {}});
    int number = 0;
    for (const CMenuItem& item : parent.subItems) {
        Entry entry;
        entry.link = link++;
        entry.path = path + u'.' + QString::number(++number);
        entry.caption = item.text;
        entry.target = item.target;
        entry.color = item.color;
        const bool parentOfMore = !item.subItems.IsEmpty();
        // The recursive call appends its level at exactly this position, so the index is known
        // before that level exists.
        if (parentOfMore)
            entry.opens = int(levels.size());
        levels[index].entries.append(entry);
        if (parentOfMore)
            AddLevel(item, levels[index].entries.last().path, 0, link);
    }
}

QString CSubMenus::Html(CTessalyExtension& object, const QString& dataPath,
                        const QStringList& publishFolders) const
{
    if (levels.isEmpty())
        return QString();
    QString out = QStringLiteral("<link rel=\"stylesheet\" href=\"%1\">\r\n"
                                 "<div class=\"orvalle-sub-menus\" data-orvalle-menu=\"$ID$\" "
                                 "hidden>\r\n")
                      .arg(FileAddress(dataPath, stylesheetFile));
    for (int i = 0; i < levels.size(); ++i) {
        const Level& level = levels[i];
        out += QStringLiteral("<div class=\"orvalle-level\" id=\"%1\"").arg(LevelId(i));
        // Deeper levels carry 0 here and are named only by the data-orvalle-opens of their parent
        // entry.
        if (level.topItem > 0)
            out += QStringLiteral(" data-orvalle-item=\"%1\"").arg(level.topItem);
        out += QStringLiteral(">\r\n");
        for (const Entry& entry : level.entries) {
            const QString link = PublishedFileAddress(object.GetURL(entry.link), publishFolders);
            out += QStringLiteral("<a class=\"circle\" href=\"%1\"").arg(AttributeText(link));
            if (!entry.target.isEmpty())
                out += QStringLiteral(" target=\"%1\"").arg(AttributeText(entry.target));
            out += QStringLiteral(" data-orvalle-ring=\"%1\"").arg(ColorText(entry.color));
            if (entry.opens >= 0)
                out += QStringLiteral(" data-orvalle-opens=\"%1\"").arg(LevelId(entry.opens));
            // Captions go in verbatim, as in the module's markup: users type
            // markup into them on purpose.
            out += QStringLiteral("><div>") + entry.caption + QStringLiteral("</div></a>\r\n");
        }
        out += QStringLiteral("</div>\r\n");
    }
    out += QStringLiteral("</div>\r\n<script src=\"%1\" defer></script>\r\n")
               .arg(FileAddress(dataPath, scriptFile));
    return out;
}

QList<CCaptionContrast> CSubMenus::LowContrastCaptions() const
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QList<std::pair<int, CCaptionContrast>> found;
    const QRgb text = ToRgb(textColor);
    for (const Level& level : levels) {
        for (const Entry& entry : level.entries) {
            const QRgb ring = ToRgb(entry.color);
            const double ratio = ContrastRatio(text, ring);
            if (ratio >= minimumCaptionContrast)
                continue;
            CCaptionContrast contrast;
            contrast.path = entry.path;
            contrast.caption = QString(entry.caption).remove(tag).simplified();
            contrast.text = text;
            contrast.ring = ring;
            contrast.ratio = ratio;
            // The link number is kept as the sort key because levels are not in item order: when
            // 1.1 has one sub-item and 1.2 follows, the levels give links 1, 3, 2.
            found.append({entry.link, contrast});
        }
    }
    // In the order of the items, as the property sheet lists them.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<CCaptionContrast> result;
    for (const auto& [link, contrast] : found)
        result.append(contrast);
    return result;
}
