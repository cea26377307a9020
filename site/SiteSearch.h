#pragma once

// Searches over the site tree for the dialogs. None of them recurses (they
// follow the parent and sibling links), so a description nested arbitrarily
// deep cannot overflow the stack; and none touches the nodes' child cursors,
// so they may run inside a GetFirstChild/GetNextChild walk of any node.

#include "site/SiteStructure.h"

#include <QList>
#include <QStringList>
#include <QStringView>

#include <vector>

enum class SiteVisit
{
    Continue,     // go on, into the node's children
    SkipChildren, // go on with the node's next sibling
    Stop,         // end the walk here
};

// Visits the descendants of `start` (not `start` itself) in pre-order, that
// is in text order: a child, then its subtree, then its next sibling. Direct
// children have depth 1. `visit(CSiteNode&, int depth)` returns a SiteVisit.
// Returns the node the walk stopped at, or null when it ran to the end.
template<typename Visitor> CSiteNode* VisitDescendants(CSiteNode& start, Visitor&& visit)
{
    // The parent and sibling links are the walk's stack.
    CSiteNode* node = start.FirstChild();
    int depth = 1;
    while (node) {
        const SiteVisit next = visit(*node, depth);
        if (next == SiteVisit::Stop)
            return node;
        if (next == SiteVisit::Continue && node->FirstChild()) {
            node = node->FirstChild();
            ++depth;
            continue;
        }
        while (!node->NextSibling()) {
            node = node->Parent();
            --depth;
            if (node == &start || !node)
                return nullptr;
        }
        node = node->NextSibling();
    }
    return nullptr;
}

// Element names, compared without regard to case.
bool IsElement(const CSiteNode& node, QStringView name);
bool IsFolder(const CSiteNode& node);
bool IsPage(const CSiteNode& node);
bool IsBookmark(const CSiteNode& node);

// The first element below `start` (the root when null), in pre-order, whose
// "current_page" attribute is "true" in any case. Null when there is none.
CSiteNode* FindCurrentPage(CSiteStructure& site, CSiteNode* start = nullptr);

// The first element below `start` (the root when null), in pre-order, whose
// "name" attribute equals `name` without regard to case. An empty name finds
// nothing (it would otherwise match any element without a name).
CSiteNode* FindPageByName(CSiteStructure& site, const QString& name, CSiteNode* start = nullptr);

// The first "page" element below the root, in pre-order, whose "url"
// attribute is `url` exactly, or, when none is, the part of `url` before its
// first "#" (a link to a bookmark on that page). An empty address finds
// nothing.
CSiteNode* FindPageByUrl(CSiteStructure& site, const QString& url);

// A bookmark as the item dialog offers it: the name shown, the part of a
// link after "#" that leads to it, and whether it names a heading of the
// page (the host marks those heading="true", in any case).
struct CPageBookmark
{
    QString name;
    QString fragment;
    bool heading = false;
};

// The direct "bookmark" children of `page`, in text order (empty names
// included). The fragment is the "url" attribute without its "#", where a
// host gave one (the id when the name cannot show it), else the name. A
// description without the marks has no headings.
QList<CPageBookmark> PageBookmarks(const CSiteNode& page);

// Fills a tree view with the folders and pages below `start`, in text order:
// `insert(CSiteNode& node, Handle parent)` adds the node under `parent` and
// returns the node's own handle. Direct children go under `top`. Elements
// other than folders and pages are skipped together with their subtrees.
template<typename Handle, typename Insert>
void FillPageTree(CSiteNode& start, Handle top, Insert&& insert)
{
    // handles[k] is the handle of the open ancestor at depth k (0 = `top`).
    std::vector<Handle> handles{top};
    VisitDescendants(start, [&](CSiteNode& node, int depth) {
        if (!IsFolder(node) && !IsPage(node))
            return SiteVisit::SkipChildren;
        handles.erase(handles.begin() + depth, handles.end());
        handles.push_back(insert(node, handles.back()));
        return SiteVisit::Continue;
    });
}
