/*
 * Answers lookups on the parsed site tree by name, address or current-page mark, and lists a
 * page's bookmarks. The tree searches pass a test to VisitDescendants, which returns the node it
 * stopped at, so the first match in text order wins. Nothing is indexed: a search reads the
 * attributes of the nodes it tests again each time.
 */
#include "site/SiteSearch.h"

bool IsElement(const CSiteNode& node, QStringView name)
{
    return QStringView(node.TagName()).compare(name, Qt::CaseInsensitive) == 0;
}

bool IsFolder(const CSiteNode& node)
{
    return IsElement(node, u"folder");
}

bool IsPage(const CSiteNode& node)
{
    return IsElement(node, u"page");
}

bool IsBookmark(const CSiteNode& node)
{
    return IsElement(node, u"bookmark");
}

namespace {

// Nodes without the attribute compare as an empty value.
bool AttributeEquals(const CSiteNode& node, const QString& name, QStringView value)
{
    return QStringView(node.GetAttribute(name)).compare(value, Qt::CaseInsensitive) == 0;
}

// The element kind is not tested, so the result can be a folder or a bookmark as well as a page.
CSiteNode* FindByAttribute(CSiteStructure& site, CSiteNode* start, const QString& name,
                           QStringView value)
{
    return VisitDescendants(start ? *start : site.root, [&](CSiteNode& node, int) {
        return AttributeEquals(node, name, value) ? SiteVisit::Stop : SiteVisit::Continue;
    });
}

} // namespace

CSiteNode* FindCurrentPage(CSiteStructure& site, CSiteNode* start)
{
    static const QString currentPage = QStringLiteral("current_page");
    return FindByAttribute(site, start, currentPage, u"true");
}

CSiteNode* FindPageByName(CSiteStructure& site, const QString& name, CSiteNode* start)
{
    if (name.isEmpty())
        return nullptr;
    static const QString nameAttribute = QStringLiteral("name");
    return FindByAttribute(site, start, nameAttribute, name);
}

CSiteNode* FindPageByUrl(CSiteStructure& site, const QString& url)
{
    static const QString urlAttribute = QStringLiteral("url");
    const auto find = [&](const QString& address) -> CSiteNode* {
        if (address.isEmpty())
            return nullptr;
        return VisitDescendants(site.root, [&](CSiteNode& node, int) {
            // Testing the kind first spares other elements the attribute scan; unlike names,
            // addresses compare with case.
            return IsPage(node) && node.GetAttribute(urlAttribute) == address ? SiteVisit::Stop
                                                                              : SiteVisit::Continue;
        });
    };
    // The whole address goes first, so a page whose own url contains "#" wins over the page before
    // the mark. "a.htm#top" is then retried as "a.htm", while "#top" has its mark at 0 and gets no
    // second search.
    if (CSiteNode* page = find(url))
        return page;
    const qsizetype hash = url.indexOf(u'#');
    return hash > 0 ? find(url.left(hash)) : nullptr;
}

QList<CPageBookmark> PageBookmarks(const CSiteNode& page)
{
    static const QString nameAttribute = QStringLiteral("name");
    static const QString urlAttribute = QStringLiteral("url");
    static const QString headingAttribute = QStringLiteral("heading");
    QList<CPageBookmark> bookmarks;
    for (const CSiteNode* child = page.FirstChild(); child; child = child->NextSibling()) {
        if (!IsBookmark(*child))
            continue;
        CPageBookmark bookmark{
            child->GetAttribute(nameAttribute), QString(),
            child->GetAttribute(headingAttribute).compare(u"true", Qt::CaseInsensitive) == 0};
        const QString url = child->GetAttribute(urlAttribute);
        // "#id7" gives "id7"; a lone "#", or a url that does not start with "#", falls back to the
        // name.
        bookmark.fragment = url.startsWith(u'#') && url.size() > 1 ? url.mid(1) : bookmark.name;
        bookmarks.append(bookmark);
    }
    return bookmarks;
}
