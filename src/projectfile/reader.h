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
    // How many elements of the project file the scanner found (ENDE included); none means
    // the file is something else and must not be taken for an empty entry.
    int elementCount = 0;
};

// "Die Datei „…“ ist keine Projektdatei von Lumaverbund." for a file without any element.
QString notProjectFileMessage(const QString &path);

// Removes every CR, LF and NUL.
QString stripnewlines(QStringView text);

// Lines end at CR (an LF right after it belongs to the line end), 0x1A ends the file, and
// the lines are joined again with CR LF after each.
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
