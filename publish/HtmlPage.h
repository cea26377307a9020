#pragma once

#include "publish/PageCharset.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

struct GumboInternalOutput;

// One HTML page as a browser's parser reads it (gumbo, the HTML5 parsing
// algorithm with source positions): its character set, title and bookmarks,
// the blocks a host inserted earlier, and where a host inserts into it. All
// offsets are byte offsets into the page's own bytes, whatever its character
// set; gumbo reads UTF-8 only, so a page in another set is read through a
// UTF-8 copy whose offsets are mapped back.
class CHtmlPage
{
public:
    // What a host inserted earlier, between the markers BeginMarker(id, kind)
    // and EndMarker(id, kind): bytes [begin, end).
    struct Block
    {
        QString id;
        QString kind;
        qsizetype begin = 0;
        qsizetype end = 0;
        // Both markers are comments of the page's own markup, not inside svg,
        // MathML, a template or a noscript: what lies between them is read as
        // the page's elements.
        bool inMarkup = true;
    };

    explicit CHtmlPage(const QByteArray& bytes);

    // False for a page without a body (a frameset): nothing can go into it.
    bool HasBody() const { return hasBody; }
    // True for a page the parser is not given, or gave up on: one that may
    // nest deeper than CPageNesting::limit, would take the parser too much
    // work, or would take more memory than a small multiple of its size. It
    // has no body, title or bookmarks here; Refusal() says why.
    bool Refused() const { return !refusal.isEmpty(); }
    QString Refusal() const { return refusal; }
    static QString TooDeepReason();
    // What the parser may allocate for a page of `size` bytes, and what it
    // took for this one at most.
    static size_t MemoryBudget(qsizetype size);
    size_t ParserMemory() const { return parserMemory; }
    // Where the head's content ends, right after the body's start tag, and
    // where the body's content ends, each as a browser's tree has them; never
    // inside a comment, script, style or other element that a page cut off
    // in the middle leaves open. HeadEnd() <= BodyStart() <= BodyEnd().
    qsizetype HeadEnd() const { return headEnd; }
    qsizetype BodyStart() const { return bodyStart; }
    qsizetype BodyEnd() const { return bodyEnd; }

    // The first title's text, entities decoded, white space collapsed; empty
    // when the page has none.
    QString Title() const { return title; }
    // Every id attribute and every <a name>, in document order, each once.
    QStringList Bookmarks() const { return bookmarks; }
    // Those of them that name a heading (its own id, an anchor inside it, a
    // section's whose heading it is), in document order: the places a link
    // goes to, among the ids a page's template sets for its styles and scripts.
    QStringList HeadingBookmarks() const { return headingBookmarks; }

    // The links and buttons of the page's top bar (PageControls), which a
    // menu pinned to a top corner may cover.
    const QStringList& TopControls() const { return topControls; }

    const CPageCharset& Charset() const { return charset; }
    // The page's first line end ("\r\n", "\n" or "\r"); "\n" without any.
    QString LineEnd() const { return lineEnd; }

    // Earlier insertions, in page order, not overlapping: each begin marker
    // followed by its own end marker with no marker between.
    const QList<Block>& Blocks() const { return blocks; }
    // Empty, or why the page's markers do not pair up that way (a stray or
    // cut marker): then Blocks() is empty, and nothing may be cut out.
    QString MarkerProblem() const { return markerProblem; }

    // Where an element has the id `id`, in page order.
    QList<qsizetype> IdPlaces(const QString& id) const;
    // The first <base href>'s value; empty without one.
    QString BaseHref() const { return baseHref; }
    // The page's Content-Security-Policy meta elements' policies.
    const QStringList& SecurityPolicies() const { return policies; }

    static QString BeginMarker(const QString& id, const QString& kind);
    static QString EndMarker(const QString& id, const QString& kind);
    // The bytes with the given blocks cut out.
    static QByteArray WithoutBlocks(const QByteArray& bytes, const QList<Block>& blocks);
    // The first line end of `bytes` ("\r\n", "\n" or "\r"); "\n" without any.
    static QString LineEndOf(QByteArrayView bytes);

private:
    struct Source;
    void Analyse(const Source& source, const GumboInternalOutput* parsed);
    bool Admit(QByteArrayView text);
    static bool ReadsAsMarkup(const Source& source, std::initializer_list<size_t> points);

    CPageCharset charset;
    bool hasBody = false;
    QString refusal;
    size_t parserMemory = 0;
    qsizetype headEnd = 0;
    qsizetype bodyStart = 0;
    qsizetype bodyEnd = 0;
    QString title;
    QStringList bookmarks;
    QStringList topControls;
    QStringList headingBookmarks;
    QString lineEnd = QStringLiteral("\n");
    QList<Block> blocks;
    QString markerProblem;
    QList<std::pair<QString, qsizetype>> ids;
    QString baseHref;
    QStringList policies;
    // Offset of a character the page's end cuts off, which nothing may follow.
    qsizetype tail = -1;
};
