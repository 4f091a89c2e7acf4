// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"
#include "document/projectrecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class QFile;

namespace luve {

// The entry read from a project file, and what the reader had to leave out.
struct OpenedFile
{
    ProjectRecord record;
    QStringList warnings; // German, e.g. the element left open at the end of the text
    // How many elements of the project file the scanner found closed (ENDE, which has no
    // closing tag, included); none means the file is something else and must not be taken for
    // an empty entry, nor one whose elements are all left open.
    int elementCount = 0;
    // True if the file was read as UTF-8 (see isUtf8File), not in the project file's own
    // Windows-1252. Saving writes Windows-1252 whatever was read.
    bool readAsUtf8 = false;
    // In German, what the reader made of the file's encoding, for every reader to tell in its
    // own way (it is not among the warnings); empty for a file in plain Windows-1252. A file read
    // as UTF-8 says so, naming any noncharacters it held (U+FFFE, U+FFFF, U+FDD0 to U+FDEF),
    // which stand as U+FFFD in the entry; a file behind UTF-8's byte order mark that was read as
    // Windows-1252 says that.
    QString encodingWarning;
};

// A file is read as UTF-8 only when it is valid UTF-8 and every character beyond ASCII it gives
// is one this program's text is made of: letters and signs of the Latin blocks, Greek,
// Cyrillic, general punctuation, currency, letterlike symbols, arrows and mathematical
// operators (noncharacters aside, which are replaced). Anything else is Windows-1252, whose
// bytes may happen to form UTF-8 ("Maß–Analyse" would give an NKo letter). A file of ASCII
// alone reads the same either way; it counts as UTF-8 only behind a UTF-8 byte order mark.
// The mark is left out whatever the file is read as.
bool isUtf8File(QByteArrayView bytes);

// "Die Datei „…“ ist keine Projektdatei von Lumaverbund." for a file without any element.
QString notProjectFileMessage(const QString &path);

// Removes every CR, LF and NUL.
QString stripnewlines(QStringView text);

// Lines end at CR (an LF right after it belongs to the line end), 0x1A ends the file, and
// the lines are joined again with CR LF after each. The bytes are decoded as Windows-1252, or
// as UTF-8 where isUtf8File says so, with noncharacters as U+FFFD (the byte order mark left
// out either way).
QString joinedFileText(QByteArrayView bytes);

// Runs the tag scanner over the joined text and delivers each element to its field.
OpenedFile scanProjectText(QStringView text);

// Bytes to entry: joinedFileText and scanProjectText.
OpenedFile parseProjectFile(QByteArrayView bytes);

// Reading a file is two steps, because the window's state differs between their failures: a
// file that cannot be opened changes nothing; a failure while reading leaves the caption empty.
Result<std::unique_ptr<QFile>> openForReading(const QString &path);
// Reads the opened file to its end and closes it.
Result<QByteArray> readOpenedFile(QFile &file);
// Both steps.
Result<QByteArray> readFileBytes(const QString &path);

// The whole open without its questions. A file in which no element is found is refused with
// notProjectFileMessage. bytesRead, where given, receives the file's bytes as they were read,
// for a caller that must read the entry again exactly as it was.
Result<OpenedFile> readProjectFile(const QString &path, QByteArray *bytesRead = nullptr);

} // namespace luve
