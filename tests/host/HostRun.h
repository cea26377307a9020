#pragma once

// tessaly-host run as a program, the way people and the other suites run it.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

inline const QString hostPath = QStringLiteral(ORVALLE_BINARY_DIR "/bin/tessaly-host");

struct HostRun
{
    int status = -1;
    QByteArray out;
    QStringList errors;   // stderr lines
    QStringList warnings; // stderr lines of warnings, which are not among the errors
};

inline HostRun Host(const QStringList& args, const QByteArray& input = {},
                    const QString& workingDirectory = {},
                    const std::function<void(QProcess&, QProcessEnvironment&)>& adjust = {})
{
    QProcess process;
    process.setProgram(hostPath);
    process.setArguments(args);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Whatever the module keeps per user lands in the test's own folder.
    static QTemporaryDir config;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    if (adjust)
        adjust(process, env);
    process.setProcessEnvironment(env);
    process.start();
    EXPECT_TRUE(process.waitForStarted());
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    HostRun run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    for (const QString& line : errors.split(u'\n', Qt::SkipEmptyParts))
        (line.startsWith(u"tessaly-host: warning: ") ? run.warnings : run.errors) << line;
    return run;
}
