#pragma once

// tessaly-host run as a program, the way people and the other suites run it:
// the one way every test starts it.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

inline const QString hostPath = QStringLiteral(ORVALLE_BINARY_DIR "/bin/tessaly-host");
inline const QString hostModulePath = QStringLiteral(ORVALLE_BINARY_DIR "/bin/Orvalle.uqvx");

// The one timeout rule: a run that has not ended after this long has hung
// (the slowest command under the sanitizers takes a few seconds); it is
// killed and the test fails naming it. A test whose CTest TIMEOUT is shorter
// is caught by CTest first.
inline constexpr int hostTimeoutMs = 120000;

struct HostRun
{
    int status = -1;
    QByteArray out;
    QString err;          // all of stderr but Qt's notes about the environment
    QStringList errors;   // its lines but the warnings
    QStringList warnings; // lines starting "tessaly-host: warning: "
};

// Adjusts the process and its environment before the start (another
// program, a child modifier, a variable removed).
using HostAdjust = std::function<void(QProcess&, QProcessEnvironment&)>;

// Starts the host with `args`, offscreen, with the module's per-user
// settings in a folder of the test run's own, for a test that talks to it
// while it runs.
inline void StartHost(QProcess& process, const QStringList& args,
                      const QString& workingDirectory = {}, const HostAdjust& adjust = {})
{
    process.setProgram(hostPath);
    process.setArguments(args);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    static QTemporaryDir config;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    if (adjust)
        adjust(process, env);
    process.setProcessEnvironment(env);
    process.start();
}

// Runs the host to its end with `input` on its standard input.
inline HostRun Host(const QStringList& args, const QByteArray& input = {},
                    const QString& workingDirectory = {}, const HostAdjust& adjust = {})
{
    QProcess process;
    StartHost(process, args, workingDirectory, adjust);
    HostRun run;
    if (!process.waitForStarted()) {
        ADD_FAILURE() << process.program().toStdString() << " did not start";
        return run;
    }
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(hostTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "tessaly-host " << args.join(u' ').toStdString() << ": timed out after "
                      << hostTimeoutMs / 1000 << " s";
        run.err = QStringLiteral("timed out");
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    for (const QString& line : QString::fromUtf8(process.readAllStandardError()).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u"QStandardPaths:"))
            continue;
        run.err += line + u'\n';
        (line.startsWith(u"tessaly-host: warning: ") ? run.warnings : run.errors) << line;
    }
    return run;
}
