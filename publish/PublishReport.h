#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a publish run has to tell, in the order it happened. The publisher
// never prints: the command decides how much of each kind reaches the user.
struct CPublishLine
{
    enum class Kind
    {
        Copied,
        Skipped,
        Warning,
        Error
    };
    Kind kind;
    QString text;
    // What lines of this sort are, counted in the one line that stands for
    // those not shown ("items below 4.5:1"); empty: the kind's own words.
    QString topic;
};

// Fewer pages than this are done quickly enough to need no progress line.
inline constexpr int progressThreshold = 300;

class CPublishReport
{
public:
    // Lines of one sort shown before the rest are counted in one line.
    static constexpr int shownPerSort = 20;

    // Keeps at most `perSort` lines of each sort and counts the rest, so that
    // a run that finds many of one sort need not even word them; negative:
    // keeps every line (the default).
    void Limit(int perSort) { kept = perSort; }
    // Whether a line of this sort would now only be counted.
    bool Full(CPublishLine::Kind kind, const QString& topic = QString()) const;

    void Add(CPublishLine::Kind kind, const QString& text, const QString& topic = QString());
    void Copied(const QString& text) { Add(CPublishLine::Kind::Copied, text); }
    void Skipped(const QString& text) { Add(CPublishLine::Kind::Skipped, text); }
    void Warning(const QString& text, const QString& topic = QString())
    {
        Add(CPublishLine::Kind::Warning, text, topic);
    }
    void Error(const QString& text) { Add(CPublishLine::Kind::Error, text); }
    // What the run did, for the standard output: "published OUT/index.html".
    void Done(const QString& text) { done.append(text); }

    const QList<CPublishLine>& Lines() const { return lines; }
    const QStringList& DoneLines() const { return done; }
    // Lines of this kind, kept or counted.
    int Count(CPublishLine::Kind kind) const;

    // The lines to show: of each sort (kind and topic) the first `perSort`
    // in run order, then for each sort with more one line counting the rest
    // ("… and 9,980 more items below 4.5:1"). A negative `perSort` shows
    // every line.
    QStringList Shown(int perSort = shownPerSort) const;

private:
    struct Sort
    {
        CPublishLine::Kind kind;
        QString topic;
        qsizetype kept = 0;
        qsizetype counted = 0;
    };
    Sort& SortOf(CPublishLine::Kind kind, const QString& topic);

    QList<CPublishLine> lines;
    QStringList done;
    // Few sorts exist in one run, so a list searched in order is enough and
    // keeps them in the order they first appeared.
    QList<Sort> sorts;
    int kept = -1;
};
