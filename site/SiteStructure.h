#pragma once

#include "site/SiteNode.h"

#include <QString>
#include <QStringView>

// The site description the host hands over (folders, pages, bookmarks) parsed
// into a tree under `root`. Parsing never fails: malformed text gives the tree
// its tags describe, stray and missing closing tags included.
class CSiteStructure
{
public:
    enum TagKind { SkippedTag = -1, OpeningTag = 0, ClosingTag = 1, SelfClosingTag = 2 };

    CSiteStructure();
    virtual ~CSiteStructure();
    CSiteStructure(const CSiteStructure&) = delete;
    CSiteStructure& operator=(const CSiteStructure&) = delete;

    // Replaces the whole tree by the tree of `text`. Node pointers taken
    // before are invalid afterwards.
    void Parse(const QString& text);
    // Leaves an empty root as the current node.
    void Clear();

    // Classifies the text of one tag, from "<" to ">", and gives its content
    // (name and attributes, without the "/" marks).
    static int ParseTag(QStringView tagText, QString& content);

    // Child walk with the cursor kept in `node`: finish (or abandon) one walk
    // of a node before starting another of the same node.
    static CSiteNode* GetFirstChild(CSiteNode* node);
    static CSiteNode* GetNextChild(CSiteNode* node);

    QString structureText;
    CSiteNode root;
    CSiteNode* currentNode = &root;

private:
    void OnTag(QStringView tagText);
    void SetInnerText();
    QString InternedName(QStringView name);
    void ParseAttributes(QStringView text, QMap<QString, QString>& attributes);

    QString tagBuffer;
    QString textBuffer;
    QString contentBuffer;
    // Recently seen element and attribute names, shared by the nodes instead
    // of one copy each.
    static constexpr int internedCount = 16;
    QString interned[internedCount];
    int internedNext = 0;
};
