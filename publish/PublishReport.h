#pragma once

#include <QList>
#include <QString>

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
};

// Fewer pages than this are done quickly enough to need no progress line.
inline constexpr int progressThreshold = 300;

class CPublishReport
{
public:
    void Add(CPublishLine::Kind kind, const QString& text) { lines.append({kind, text}); }
    void Copied(const QString& text) { Add(CPublishLine::Kind::Copied, text); }
    void Skipped(const QString& text) { Add(CPublishLine::Kind::Skipped, text); }
    void Warning(const QString& text) { Add(CPublishLine::Kind::Warning, text); }
    void Error(const QString& text) { Add(CPublishLine::Kind::Error, text); }

    const QList<CPublishLine>& Lines() const { return lines; }

private:
    QList<CPublishLine> lines;
};
