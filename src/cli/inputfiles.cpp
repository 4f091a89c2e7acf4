#include "cli/inputfiles.h"

#include "cli/console.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace luve::cli {

InputFiles collectInputFiles(const QStringList &paths)
{
    InputFiles input;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            const QDir dir(path);
            const QStringList names =
                dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
            for (const QString &name : names)
                input.files.append(QDir::cleanPath(dir.filePath(name)));
        } else if (info.exists()) {
            input.files.append(path);
        } else {
            input.problems.append(QStringLiteral("Die Datei oder der Ordner „%1“ existiert nicht.")
                                      .arg(QDir::toNativeSeparators(path)));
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
