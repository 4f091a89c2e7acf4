// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Peak memory: the process's own peak resident set from /proc/self/status, and the peak that
// one operation needs, measured in a child process made for it.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <functional>
#include <malloc.h>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace luve::peakmemory {

inline qint64 statusValue(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // /proc files report size 0, so read line by line rather than by size.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

inline qint64 peakBytes()
{
    return statusValue("VmHWM:");
}

inline qint64 currentBytes()
{
    return statusValue("VmRSS:");
}

struct Growth
{
    std::optional<qint64> bytes; // how far the peak rose above the start
    QString failure;             // why there is no figure
};

// Runs operation in a forked child and returns how far the child's peak resident set rose
// while it ran. A child starts with its parent's resident pages as its peak, so the peak that
// getrusage reports at the end, less the one at the start, is what the operation needed, however
// much the parent had used before. A child that dies gives no figure and says how it ended.
inline Growth peakGrowthInChild(const std::function<void()> &operation)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {std::nullopt, QStringLiteral("pipe failed")};
    // Memory freed earlier but still resident would be reused without a new page, and the child's
    // peak starts at the resident set it inherits: handed back before the fork, every page the
    // operation needs counts.
    malloc_trim(0);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return {std::nullopt, QStringLiteral("fork failed")};
    }
    if (pid == 0) {
        close(fds[0]);
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        operation();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        const qint64 grown = qint64(after.ru_maxrss - before.ru_maxrss) * 1024; // kilobytes
        const bool sent = write(fds[1], &grown, sizeof grown) == ssize_t(sizeof grown);
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    qint64 grown = 0;
    ssize_t n;
    while ((n = read(fds[0], &grown, sizeof grown)) < 0 && errno == EINTR) {
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        return {std::nullopt,
                QStringLiteral("the measuring child was ended by signal %1").arg(WTERMSIG(status))};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || n != ssize_t(sizeof grown))
        return {std::nullopt, QStringLiteral("the measuring child ended without a figure")};
    return {grown, {}};
}

} // namespace luve::peakmemory
