// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFileDevice;

namespace luve {

// Why reading or writing a file failed, as a short German phrase that ends a message after a
// colon ("… kann nicht geöffnet werden: die Datei existiert nicht"). The system's own texts are
// English on most machines, so every message about a file takes its cause from here.

enum class FileAccess { Read, Write };

// The cause of the system call that failed with error (an errno value).
QString failureCause(int error, FileAccess access = FileAccess::Write);

// The cause of the open, read or write of file that just failed. It takes errno as the failing
// call left it, so it must be called before anything else can touch errno.
QString failureCause(const QFileDevice &file, FileAccess access = FileAccess::Read);

} // namespace luve
