#pragma once

#include "site/SiteNode.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <deque>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

// The site description the host hands over (folders, pages, bookmarks) parsed
// into a tree under `root`. Parsing never fails: malformed text gives the tree
// its tags describe, stray and missing closing tags included.
class CSiteStructure
{
public:
    enum TagKind
    {
        SkippedTag = -1,
        OpeningTag = 0,
        ClosingTag = 1,
        SelfClosingTag = 2
    };

    CSiteStructure();
    virtual ~CSiteStructure();
    CSiteStructure(const CSiteStructure&) = delete;
    CSiteStructure& operator=(const CSiteStructure&) = delete;

    // Replaces the whole tree by the tree of `text`. Node pointers taken
    // before are invalid afterwards.
    void Parse(const QString& text);
    // Destroys every element below the root and leaves the empty root as the
    // current node.
    void Clear();

    // Classifies the text of one tag, from "<" to ">", and gives its content
    // (name and attributes, without the "/" marks).
    static int ParseTag(QStringView tagText, QString& content);

    // Child walk with the cursor kept in `node`: finish (or abandon) one walk
    // of a node before starting another of the same node.
    static CSiteNode* GetFirstChild(CSiteNode* node);
    static CSiteNode* GetNextChild(CSiteNode* node);

    // Calls found(name, value) for each attribute of an attribute text, in
    // order: names are trimmed, values stand in double quotes (an unclosed
    // one runs to the end), and the scan never reads past the text.
    template<typename Found> static void ScanAttributes(QStringView text, Found&& found);

    QString structureText;
    CSiteNode root;
    CSiteNode* currentNode = &root;

private:
    using Span = CSiteNode::Span;
    static constexpr std::size_t nodesPerBlock = 4096;

    void Release();
    void Build(const QString& text);
    void OnTag(int kind, Span content);
    void SetInnerText(Span text);
    Span Keep(QString text);
    const QString* Intern(QStringView name);
    CSiteNode* NewNode();

    // The characters the nodes point into: the parsed text, and the few
    // tags and texts that had to be put together from pieces.
    QString parsedText;
    std::vector<QString> pieces;
    // Element names, each stored once.
    std::deque<QString> names;
    std::unordered_map<std::u16string_view, const QString*> nameIndex;
    static constexpr int recentCount = 4;
    const QString* recentNames[recentCount] = {};
    int nextRecent = 0;
    // Nodes are placed in blocks that all go at once; the first
    // `filledBlocks` hold the tree, the last of them `usedInBlock` nodes.
    std::vector<std::unique_ptr<std::byte[]>> blocks;
    std::size_t filledBlocks = 0;
    std::size_t usedInBlock = nodesPerBlock;
    // Buffers for the texts and tag contents that are not one piece of the
    // text (a tag text always is one: it runs from its "<" to its ">").
    QString textBuffer;
    QString contentBuffer;
};

template<typename Found> void CSiteStructure::ScanAttributes(QStringView text, Found&& found)
{
    qsizetype at = 0;
    for (;;) {
        const qsizetype equals = text.indexOf(u'=', at);
        if (equals < 0)
            return;
        const QStringView name = text.mid(at, equals - at).trimmed();
        const qsizetype open = text.indexOf(u'"', equals + 1);
        if (open < 0) {
            found(name, QStringView());
            return;
        }
        const qsizetype close = text.indexOf(u'"', open + 1);
        if (close < 0) {
            found(name, text.mid(open + 1));
            return;
        }
        found(name, text.mid(open + 1, close - open - 1));
        at = close + 1;
    }
}
