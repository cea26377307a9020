#pragma once

#include <QMap>
#include <QString>

#include <memory>
#include <vector>

// One element of the site description: its name, its attributes and its
// children in text order. A node owns its children.
class CSiteNode
{
public:
    CSiteNode();
    // Tears the subtree down without recursion: a description can nest far
    // deeper than the stack allows.
    virtual ~CSiteNode();
    CSiteNode(const CSiteNode&) = delete;
    CSiteNode& operator=(const CSiteNode&) = delete;

    // The value stored under `name` (exact case), or an empty string.
    QString GetAttribute(const QString& name) const;

    // Destroys every child (and everything below it).
    void RemoveChildren();

    QString tagName;
    QString attributeText;
    std::vector<std::unique_ptr<CSiteNode>> children;
    QMap<QString, QString> attributes;
    CSiteNode* parent = nullptr;
    // Index of the next child of the walk GetFirstChild started; -1 once the
    // walk is over or before one was started.
    qsizetype childCursor = -1;
    QString innerText;
};
