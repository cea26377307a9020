#pragma once

#include <QByteArrayView>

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

    // True when the page may nest deeper than `bound`.
    static bool Exceeds(QByteArrayView page, int bound = limit);
};
