// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"
#include "document/projectrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace luve {

// The moment written into the header: SOURCE_DATE_EPOCH when set, else the clock.
QDateTime headerMoment();

// The header's date and time in the locale's short date (four-digit year) and its time with
// seconds; the time is left out at exactly midnight. A locale whose text Windows-1252 cannot
// hold (other digits, other scripts) gets yyyy-MM-dd HH:mm:ss instead.
QString headerDateTimeText(const QDateTime &moment, const QLocale &locale);

// The header is German on every machine and in every interface language: "am 17.12.2026
// 14:01:37", never the machine's locale, which on a server is often C.
QLocale headerLocale();

// The whole project file, byte for byte. Fails, naming every character that Windows-1252
// cannot store with its field and row (see unsavable.h), when the entry holds any.
Result<QByteArray> projectFileBytes(const ProjectRecord &record, const QDateTime &moment,
                                    const QLocale &locale = headerLocale());

// Writes the project file's bytes to path whole or not at all (see base/outputfile.h). On
// failure the old file is untouched and the message names the path and the cause.
Result<void> writeFileAtomically(const QString &path, const QByteArray &bytes);

// saveall without its questions: builds the file (headerMoment(), headerLocale()) and writes it.
Result<void> saveProjectFile(const QString &path, const ProjectRecord &record);

} // namespace luve
