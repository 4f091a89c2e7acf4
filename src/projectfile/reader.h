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
    // Windows-1252; encodingWarning then says so in German, naming the encoding, and is
    // empty otherwise. It is not among the warnings: each reader tells it in its own way.
    // Saving writes Windows-1252 whatever was read.
    bool readAsUtf8 = false;
    QString encodingWarning;
};

// A file is read as UTF-8 when it starts with a UTF-8 byte order mark, or when it is valid
// UTF-8 and holds at least one multi-byte sequence (a file of ASCII alone reads the same
// either way). A file in Windows-1252 with accented letters is almost never valid UTF-8.
bool isUtf8File(QByteArrayView bytes);

// "Die Datei „…“ ist keine Projektdatei von Lumaverbund." for a file without any element.
QString notProjectFileMessage(const QString &path);

// Removes every CR, LF and NUL.
QString stripnewlines(QStringView text);

// Lines end at CR (an LF right after it belongs to the line end), 0x1A ends the file, and
// the lines are joined again with CR LF after each. The bytes are decoded as Windows-1252, or
// as UTF-8 where isUtf8File says so (the byte order mark left out).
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
// notProjectFileMessage.
Result<OpenedFile> readProjectFile(const QString &path);

} // namespace luve
