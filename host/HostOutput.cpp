/*
 * Formats and writes the host's messages, with errors and progress on stderr and results on
 * stdout. PrintError escapes its text itself, while PrintOutput writes bytes as given, so its
 * callers escape outside text first, as PrintReport does line by line. Each printing function
 * flushes its stream.
 */
#include "host/HostOutput.h"

#include "platform/FileName.h"
#include "publish/PublishReport.h"

#include <algorithm>
#include <cstdio>

#include <unistd.h>

QString PrintableText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Line breaks are escaped as well: a newline becomes \x0a and ESC becomes \x1b.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            out += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
        else if (const int byte = EscapedFileNameByte(u); byte >= 0)
            out += QStringLiteral("\\x%1").arg(unsigned(byte), 2, 16, QLatin1Char('0'));
        else if (u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(unsigned(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString ShellWord(const QString& text)
{
    // An empty text is not plain, since it would vanish from a command line; it becomes ''.
    const bool plain = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               QStringView(u"._/-+,:@%=").contains(c);
    });
    if (plain)
        return text;
    QString quoted = text;
    // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting reopened: it's becomes 'it'\''s'.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

void PrintError(const QString& message)
{
    const QByteArray line = "tessaly-host: " + PrintableText(message).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

void PrintOutput(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// A terminal gets one line rewritten in place; a log a line every 500 pages
// and the count at the end unless that was just said.
void PrintProgress(int done, int total, bool last)
{
    static const bool terminal = ::isatty(STDERR_FILENO) == 1;
    if (terminal) {
        if (done % 10 != 0 && !last)
            return;
        std::fprintf(stderr, "\rtessaly-host: %d of %d pages%s", done, total, last ? "\n" : "");
    } else {
        const bool step = done % 500 == 0;
        // Prints when exactly one of the two holds. A run ending at 1234 prints its last count;
        // one ending at 1000 does not repeat the line its step call printed.
        if (last == step)
            return;
        std::fprintf(stderr, "tessaly-host: %d of %d pages\n", done, total);
    }
    std::fflush(stderr);
}

void PrintReport(const CPublishReport& report, bool verbose)
{
    for (const QString& line : report.Shown(verbose ? -1 : CPublishReport::shownPerSort))
        PrintError(line);
    QString done;
    // Escaped one by one, so the line breaks added between them stay real.
    for (const QString& line : report.DoneLines())
        done += PrintableText(line) + u'\n';
    PrintOutput(done.toUtf8());
}
