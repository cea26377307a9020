/*
 * Collects messages, keeping at most `kept` texts for each pair of kind and topic and only
 * counting the rest; a negative limit keeps all. Full lets a caller learn beforehand that Add
 * would drop a text. Shown lists kept texts in order of arrival, then a tally for each pair with
 * hidden ones.
 */
#include "publish/PublishReport.h"

#include <QLocale>

#include <algorithm>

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

// The reference points into `sorts`: use it before another call appends there, which may move the
// elements.
CPublishReport::Sort& CPublishReport::SortOf(CPublishLine::Kind kind, const QString& topic)
{
    for (Sort& sort : sorts) {
        if (sort.kind == kind && sort.topic == topic)
            return sort;
    }
    sorts.append({kind, topic});
    return sorts.last();
}

bool CPublishReport::Full(CPublishLine::Kind kind, const QString& topic) const
{
    if (kept < 0)
        return false;
    for (const Sort& sort : sorts) {
        if (sort.kind == kind && sort.topic == topic)
            return sort.kept >= kept;
    }
    // A pair not met yet has kept nothing, so only a limit of zero makes it full.
    return kept == 0;
}

void CPublishReport::Add(CPublishLine::Kind kind, const QString& text, const QString& topic)
{
    Sort& sort = SortOf(kind, topic);
    if (kept >= 0 && sort.kept >= kept) {
        ++sort.counted;
        return;
    }
    ++sort.kept;
    lines.append({kind, text, topic});
}

int CPublishReport::Count(CPublishLine::Kind kind) const
{
    qsizetype count = 0;
    for (const Sort& sort : sorts)
        count += sort.kind == kind ? sort.kept + sort.counted : 0;
    return int(count);
}

QStringList CPublishReport::Shown(int perSort) const
{
    QStringList shown;
    QList<qsizetype> seen(sorts.size(), 0);
    for (const CPublishLine& line : lines) {
        qsizetype index = 0;
        // Needs no bounds check, since Add enters the pair in `sorts` before it appends a line.
        while (!(sorts[index].kind == line.kind && sorts[index].topic == line.topic))
            ++index;
        if (perSort < 0 || seen[index] < perSort)
            shown.append(line.text);
        ++seen[index];
    }
    const QLocale english(QLocale::English);
    for (const Sort& sort : sorts) {
        const qsizetype total = sort.kept + sort.counted;
        // With 10 kept, 5 counted and perSort 3, 15 - 3 = 12 are hidden; with perSort -1, only the
        // 5.
        const qsizetype hidden =
            perSort < 0 ? sort.counted : total - std::min<qsizetype>(total, perSort);
        if (hidden <= 0)
            continue;
        shown.append(QStringLiteral("\u2026 and %1 more %2")
                         .arg(english.toString(hidden),
                              sort.topic.isEmpty() ? KindTopic(sort.kind) : sort.topic));
    }
    return shown;
}
