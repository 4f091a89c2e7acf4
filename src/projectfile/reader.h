#pragma once

#include "document/projectrecord.h"
#include "document/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <variant>

namespace luve {

// The entry read from a project file, and what the reader had to leave out.
struct OpenedFile
{
    ProjectRecord record;
    QStringList warnings; // German, e.g. the element left open at the end of the text
    int elementCount = 0; // elements of a project file the scanner found, the end marker included
};

// "Die Datei „…“ ist keine Projektdatei von Lumaverbund.", for a file without any element.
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

// Reading a file, split where the window's state differs: a file that cannot be opened
// changes nothing; a failure while reading leaves the caption empty.
struct FileReadFailure
{
    bool opened = false; // the file was opened, reading or closing failed
    QString message;
};
std::variant<QByteArray, FileReadFailure> readFileBytes(const QString &path);

// The whole open without its questions. A file without a single element of a project file is
// refused with notProjectFileMessage.
Result<OpenedFile> readProjectFile(const QString &path);

} // namespace luve
