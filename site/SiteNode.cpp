#include "site/SiteNode.h"

CSiteNode::CSiteNode() = default;

CSiteNode::~CSiteNode()
{
    RemoveChildren();
}

QString CSiteNode::GetAttribute(const QString& name) const
{
    return attributes.value(name);
}

void CSiteNode::RemoveChildren()
{
    // Each node is detached from its children before it dies, so no
    // destructor ever has a subtree left to recurse into.
    std::vector<std::unique_ptr<CSiteNode>> pending = std::move(children);
    children.clear();
    childCursor = -1;
    while (!pending.empty()) {
        std::unique_ptr<CSiteNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->children)
            pending.push_back(std::move(child));
        node->children.clear();
    }
}
