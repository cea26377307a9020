#pragma once

#include <QByteArray>
#include <QString>

// Text that came from a file or a command line may hold control characters:
// a line break would split a message, ESC or BEL would drive the terminal.
// Each control character (C0, DEL, C1) and each line or paragraph separator
// is written as \xNN or \uNNNN, so the result is one printable line. The one
// escaping the host applies to whatever it prints.
QString PrintableText(const QString& text);

// A word a shell reads back as `text`: as it is when it is plain, else in
// single quotes. For the commands the host suggests to run next.
QString ShellWord(const QString& text);

// One line on stderr, prefixed with the program name, escaped.
void PrintError(const QString& message);
// Bytes on stdout, unchanged.
void PrintOutput(const QByteArray& bytes);

// Progress of a long run over pages on stderr, for the publisher's callback.
void PrintProgress(int done, int total, bool last);

class CPublishReport;

// The report of a publish or unpublish run: its lines on stderr, at most
// CPublishReport::shownPerSort of one sort unless `verbose`; its done lines
// on stdout.
void PrintReport(const CPublishReport& report, bool verbose);
