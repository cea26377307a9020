// make-host-docs: the man page and the bash completion of tessaly-host,
// written from what the built program prints for --help and for each
// command's --help, so that neither can disagree with the program.
//
//     make-host-docs HOST VERSION MODULE_DIR DATA_DIR MAN_PAGE COMPLETION [ARG...]
//
// ARG... go before each --help (a --module for a host that wants one).
// Each output is replaced only when it was written completely.

#include "HostHelp.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <cstdio>

namespace {

int Fail(const QString& message)
{
    std::fprintf(stderr, "make-host-docs: %s\n", message.toLocal8Bit().constData());
    return 1;
}

// The program's standard output for these arguments; empty with a message
// when it fails.
bool Run(const QString& program, const QStringList& args, QString& out, QString* error)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        *error = QStringLiteral("%1 %2 failed: %3")
                     .arg(program, args.join(u' '),
                          QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        return false;
    }
    out = QString::fromUtf8(process.readAllStandardOutput());
    return true;
}

bool Write(const QString& path, const QString& text, QString* error)
{
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 6) {
        std::fprintf(stderr, "usage: make-host-docs HOST VERSION MODULE_DIR DATA_DIR MAN_PAGE "
                             "COMPLETION [ARG...]\n");
        return 2;
    }
    const QString host = args[0];
    const QStringList common = args.mid(6);

    CHostHelp help;
    help.program = QFileInfo(host).fileName();
    help.version = args[1];
    QString error;
    QString mainText;
    if (!Run(host, common + QStringList{QStringLiteral("--help")}, mainText, &error))
        return Fail(error);
    help.main = CHelpText::Parse(mainText);
    const CHelpSection* commands = help.main.Section(QStringLiteral("Commands"));
    if (!commands || commands->entries.isEmpty())
        return Fail(
            QStringLiteral("%1 --help lists no commands (no \"Commands:\" section)").arg(host));
    help.summary = help.main.description.isEmpty()
                       ? QStringLiteral("create, edit and publish Orvalle circular menus")
                       : help.main.description.first().section(u'.', 0, 0);
    // A NAME line reads as a phrase: "tessaly-host - creates, edits ...".
    if (help.summary.size() > 1 && help.summary[1].isLower())
        help.summary[0] = help.summary[0].toLower();

    for (const CHelpEntry& entry : commands->entries) {
        CHostHelp::Command command;
        command.name = entry.term.section(u' ', 0, 0);
        command.entry = entry;
        QString own;
        if (!Run(host, common + QStringList{command.name, QStringLiteral("--help")}, own, &error))
            return Fail(error);
        command.hasOwnHelp = own != mainText;
        if (command.hasOwnHelp)
            command.help = CHelpText::Parse(own);
        help.commands.append(command);
    }

    const CInstallLayout layout{args[2], args[3]};
    if (!Write(args[4], ManPage(help, layout), &error) ||
        !Write(args[5], BashCompletion(help), &error))
        return Fail(error);
    return 0;
}
