// What the command shows of a report: the first lines of each sort, then one
// line counting the rest, the same whether the publisher kept the rest or
// only counted them.
#include "publish/PublishReport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString contrast = u"items below 4.5:1"_s;

void Fill(CPublishReport& report, int warnings)
{
    report.Copied(u"linked file copied: a"_s);
    for (int i = 1; i <= warnings; ++i)
        report.Warning(u"warning: item %1"_s.arg(i), contrast);
    report.Warning(u"a.html: no menu put in"_s);
    for (int i = 1; i <= 22; ++i)
        report.Error(u"error %1"_s.arg(i));
}

TEST(PublishReport, ShowsTwentyOfEachSortThenCountsTheRest)
{
    for (const int limit : {-1, CPublishReport::shownPerSort}) {
        SCOPED_TRACE(limit);
        CPublishReport report;
        report.Limit(limit);
        Fill(report, 10000);
        EXPECT_EQ(report.Count(CPublishLine::Kind::Warning), 10001);
        EXPECT_EQ(report.Count(CPublishLine::Kind::Error), 22);

        const QStringList shown = report.Shown();
        ASSERT_EQ(shown.size(), 1 + 20 + 1 + 20 + 2);
        EXPECT_EQ(shown[0], u"linked file copied: a"_s);
        EXPECT_EQ(shown[20], u"warning: item 20"_s);
        EXPECT_EQ(shown[21], u"a.html: no menu put in"_s);
        EXPECT_EQ(shown[41], u"error 20"_s);
        EXPECT_EQ(shown.mid(shown.size() - 2),
                  (QStringList{u"\u2026 and 9,980 more items below 4.5:1"_s,
                               u"\u2026 and 2 more errors"_s}));
    }
}

TEST(PublishReport, VerboseShowsEveryLineKept)
{
    CPublishReport report;
    Fill(report, 30);
    const QStringList all = report.Shown(-1);
    EXPECT_EQ(all.size(), 1 + 30 + 1 + 22);
    EXPECT_FALSE(all.join(u'\n').contains(u"more"_s));

    // Lines only counted are still counted when every line is asked for.
    CPublishReport counted;
    counted.Limit(5);
    EXPECT_FALSE(counted.Full(CPublishLine::Kind::Warning, contrast));
    Fill(counted, 30);
    EXPECT_TRUE(counted.Full(CPublishLine::Kind::Warning, contrast));
    EXPECT_EQ(counted.Shown(-1).last(), u"\u2026 and 17 more errors"_s);
}

} // namespace
