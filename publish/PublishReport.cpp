#include "publish/PublishReport.h"

#include <QLocale>

#include <utility>
#include <vector>

namespace {

QString KindTopic(CPublishLine::Kind kind)
{
    switch (kind) {
    case CPublishLine::Kind::Copied:
        return QStringLiteral("files copied");
    case CPublishLine::Kind::Skipped:
        return QStringLiteral("left out");
    case CPublishLine::Kind::Warning:
        return QStringLiteral("warnings");
    case CPublishLine::Kind::Error:
        return QStringLiteral("errors");
    }
    return QString();
}

} // namespace

int CPublishReport::Count(CPublishLine::Kind kind) const
{
    int count = 0;
    for (const CPublishLine& line : lines)
        count += line.kind == kind ? 1 : 0;
    return count;
}

QStringList CPublishReport::Shown(int perSort) const
{
    // Few sorts exist in one run, so a list searched in order is enough and
    // keeps the count lines in the order the sorts first appeared.
    struct Sort
    {
        CPublishLine::Kind kind;
        QString topic;
        qsizetype seen = 0;
    };
    std::vector<Sort> sorts;
    QStringList shown;
    for (const CPublishLine& line : lines) {
        auto sort = sorts.begin();
        while (sort != sorts.end() && !(sort->kind == line.kind && sort->topic == line.topic))
            ++sort;
        if (sort == sorts.end())
            sort = sorts.insert(sorts.end(), {line.kind, line.topic});
        if (perSort < 0 || sort->seen < perSort)
            shown.append(line.text);
        ++sort->seen;
    }
    if (perSort < 0)
        return shown;
    const QLocale english(QLocale::English);
    for (const Sort& sort : sorts) {
        if (sort.seen <= perSort)
            continue;
        shown.append(QStringLiteral("\u2026 and %1 more %2")
                         .arg(english.toString(sort.seen - perSort),
                              sort.topic.isEmpty() ? KindTopic(sort.kind) : sort.topic));
    }
    return shown;
}
