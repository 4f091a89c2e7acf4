// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/inputfiles.h"

#include "cli/console.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cstdio>
#include <unistd.h>

namespace luve::cli {

namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Why a name that exists can't be read as a project file, or nothing when it can. Only
// regular files are read: a FIFO or a device would block the reader or never end.
QString notReadable(const QFileInfo &info, const QString &shown)
{
    if (info.isSymLink() && !info.exists()) {
        return QStringLiteral("„%1“ verweist auf „%2“, das es nicht gibt.")
            .arg(nativePath(shown), nativePath(info.symLinkTarget()));
    }
    if (!info.isFile())
        return QStringLiteral("„%1“ ist keine gewöhnliche Datei und wird nicht gelesen.")
            .arg(nativePath(shown));
    return {};
}

} // namespace

InputFiles collectInputFiles(const QStringList &paths)
{
    InputFiles input;
    // A file named twice, or once in its folder and once by itself, is read once.
    QSet<QString> seen;
    auto add = [&input, &seen](const QFileInfo &info, const QString &shown) {
        if (const QString problem = notReadable(info, shown); !problem.isEmpty()) {
            input.problems.append(problem);
            return;
        }
        const QString canonical = info.canonicalFilePath();
        if (seen.contains(canonical))
            return;
        seen.insert(canonical);
        input.files.append(shown);
    };
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            if (!info.isReadable() || !info.isExecutable()) {
                input.problems.append(QStringLiteral("Der Ordner „%1“ kann nicht gelesen werden.")
                                          .arg(nativePath(path)));
                continue;
            }
            const QDir dir(path);
            // System takes in what is no regular file, so that it is named rather than passed
            // over in silence.
            const QFileInfoList entries = dir.entryInfoList({QStringLiteral("*.txt")},
                                                            QDir::Files | QDir::System, QDir::Name);
            if (entries.isEmpty()) {
                input.problems.append(QStringLiteral("Der Ordner „%1“ enthält keine Datei *.txt.")
                                          .arg(nativePath(path)));
            }
            for (const QFileInfo &entry : entries)
                add(entry, QDir::cleanPath(dir.filePath(entry.fileName())));
        } else if (info.exists() || info.isSymLink()) {
            add(info, path);
        } else {
            input.problems.append(QStringLiteral("Die Datei oder der Ordner „%1“ existiert nicht.")
                                      .arg(nativePath(path)));
        }
    }
    return input;
}

InputFiles collectInputFilesTellingProblems(const QStringList &paths)
{
    InputFiles input = collectInputFiles(paths);
    for (const QString &problem : input.problems)
        printErr(problem);
    return input;
}

Progress::Progress(const QString &what) : m_what(what), m_terminal(isatty(fileno(stderr)) == 1) {}

Progress::~Progress()
{
    if (m_shown)
        std::fputs("\n", stderr);
}

void Progress::update(int done, int total)
{
    // Short runs end before anyone could read it.
    if (!m_terminal || total < 50)
        return;
    if (done != total && done % 10 != 0)
        return;
    const QByteArray line =
        QStringLiteral("\r%1: %2 von %3").arg(m_what).arg(done).arg(total).toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    m_shown = true;
}

} // namespace luve::cli
