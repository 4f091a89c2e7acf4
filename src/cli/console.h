#pragma once

// What every command of lumaverbund-cli writes to the terminal, and its exit codes.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace luve::cli {

inline constexpr int kExitFailure = 1; // the file could not be read, written or converted
inline constexpr int kExitUsage = 2;   // the command line itself is wrong

// Every command of the tool, as the usage names them.
inline QString commandNames()
{
    return QStringLiteral("show, write, report, check, compile, table, publications");
}

inline void printErr(const QString &message)
{
    const QByteArray bytes = message.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// The command line is wrong: says what, then how the command is called.
inline int usageError(const QString &message, const QString &usage)
{
    printErr(message);
    printErr(usage);
    return kExitUsage;
}

// The report is laid out with fonts, which needs a GUI application; a terminal or a build
// server has no display to give it, so the offscreen platform stands in unless one is set.
inline void useOffscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline void printOut(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace luve::cli
