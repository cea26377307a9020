// Parses arbitrary UTF-8 as a site description. The tree must be well
// formed whatever the text (every child's parent is the node it hangs from,
// the current node is in the tree), the searches must end, and the text must
// parse to the same tree a second time.
#include "site/SiteSearch.h"
#include "site/SiteStructure.h"

#include <cstdint>
#include <cstdlib>

namespace {

QString Shape(CSiteStructure& site)
{
    QString shape;
    bool currentSeen = &site.root == site.currentNode;
    for (const CSiteNode* child = site.root.FirstChild(); child; child = child->NextSibling()) {
        if (child->Parent() != &site.root)
            std::abort();
    }
    VisitDescendants(site.root, [&](CSiteNode& node, int depth) {
        for (const CSiteNode* child = node.FirstChild(); child; child = child->NextSibling()) {
            if (child->Parent() != &node)
                std::abort();
        }
        currentSeen = currentSeen || &node == site.currentNode;
        shape += QString::number(depth) + node.TagName() + u'{' + node.AttributeText() + u'}' +
                 node.InnerText() + u'\n';
        const QMap<QString, QString> attributes = node.Attributes();
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
            if (node.GetAttribute(it.key()) != it.value())
                std::abort();
        }
        return SiteVisit::Continue;
    });
    if (!currentSeen)
        std::abort();
    return shape;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    CSiteStructure site;
    site.Parse(text);
    const QString first = Shape(site);
    FindCurrentPage(site);
    FindPageByName(site, QStringLiteral("a"));
    FillPageTree(site.root, 0, [](CSiteNode&, int parent) { return parent + 1; });
    site.Parse(text);
    if (Shape(site) != first)
        std::abort();
    return 0;
}
