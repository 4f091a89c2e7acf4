#pragma once

// The process's peak resident set, from /proc/self/status. The kernel lets a process reset the
// peak to its current use, so one operation's peak can be read on its own.

#include <QByteArray>
#include <QFile>

namespace luve::peakmemory {

// False where the kernel does not allow it (then peakBytes() is the peak since start).
inline bool reset()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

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

} // namespace luve::peakmemory
