// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace luve::cli {

// The project files a command works on: files as named, and the *.txt files of folders, each
// folder's in the order of their names; each file once, however often it is named.
struct InputFiles
{
    QStringList files;
    // German messages for what is left out: names that are neither file nor folder, links
    // to nothing, FIFOs and other files that are not regular, folders without *.txt files
    QStringList problems;
};
InputFiles collectInputFiles(const QStringList &paths);
// The same, each problem already told on standard error: what every command does first.
InputFiles collectInputFilesTellingProblems(const QStringList &paths);

// Progress on standard error, for long runs on a terminal only: a log file or a pipe gets
// nothing of it.
class Progress
{
public:
    explicit Progress(const QString &what);
    ~Progress();
    void update(int done, int total);

private:
    QString m_what;
    bool m_shown = false;
    bool m_terminal = false;
};

} // namespace luve::cli
