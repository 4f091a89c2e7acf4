// SPDX-License-Identifier: GPL-3.0-or-later
// Running lumaverbund-cli from a test, and the small file helpers the command tests share.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace luvetest {

// What a run of the tool gave: exit code -1 when it did not start, crashed or had to be
// stopped.
struct ProgramRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the tool with env, input on its standard input (closed after it). No limit of its own:
// the test's time limit bounds a command that hangs (on a FIFO, say), and a sanitized build,
// several times slower, gets a longer one.
// childSetup runs in the child before the tool starts (limits, giving up root): only calls
// that are safe after fork() belong there.
inline ProgramRun runProgram(const QStringList &arguments, const QProcessEnvironment &env,
                             const QString &workingDirectory = QString(),
                             const QByteArray &input = QByteArray(),
                             const std::function<void()> &childSetup = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    if (childSetup)
        process.setChildProcessModifier(childSetup);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(LUVE_CLI), arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    ProgramRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace luvetest
