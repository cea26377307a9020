#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// A linear upper bound on how deep the HTML5 tree builder can nest a page's
// elements, read from the tags alone. The parser's cost grows with the square
// of the nesting (every tag scans the open elements), so a page beyond
// `limit` is not handed to it. The bound errs high wherever the page is
// ambiguous: end tags close only what is certainly open, text that may be
// markup counts its start tags, and elements the parser makes up itself
// (table sections, reopened formatting) are counted in advance.
class CPageNesting
{
public:
    // Far above any real page (they nest a few hundred deep at most), low
    // enough that a page at the limit parses in about a second.
    static constexpr int limit = 5000;

    // The parser's work grows with the tags times the open elements: a page
    // may take this much (its tags, each weighed by the bound at that point)
    // before it is not handed to the parser either. Real pages take a few
    // per byte; `<div>` x 4,900 then `</p>` x 60,000 takes 1,200 per byte.
    static constexpr qint64 baseWork = 100'000'000;
    static constexpr qint64 workPerByte = 100;
    static qint64 WorkLimit(qsizetype pageSize);

    enum class Verdict
    {
        Fine,
        TooDeep,
        TooMuchWork,
    };
    static Verdict Check(QByteArrayView page);

    // True when the page may nest deeper than `bound`.
    static bool Exceeds(QByteArrayView page, int bound = limit);
    // The highest nesting the parser may reach, read up to the point where
    // it passes `cap` (then some value above `cap`).
    static int Bound(QByteArrayView page, int cap = limit);
};
