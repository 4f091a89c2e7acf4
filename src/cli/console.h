// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every command of lumaverbund-cli writes to the terminal, and its exit codes.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>

namespace luve::cli {

inline constexpr int kExitFailure = 1; // the file could not be read, written or converted
inline constexpr int kExitUsage = 2;   // the command line itself is wrong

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

// What a command that lays out text needs before its GUI application is made. The report is
// laid out with fonts, which needs a GUI application; a terminal or a build server has no
// display to give it, so the offscreen platform stands in unless one is set.
//
// A GUI application looks into the session's runtime folder as it starts (for the marker of a
// sandbox), and Qt warns on stderr when there is none, as in a cron job or an ssh session
// without a login manager. The tool then takes a private folder of its own, as the XDG rules
// allow, which goes when the tool ends.
inline void prepareHeadlessGui()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Made with the owner's rights alone, which Qt requires of a runtime folder.
        static QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/lumaverbund-XXXXXX"));
        if (runtime.isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
}

inline void printOut(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace luve::cli
