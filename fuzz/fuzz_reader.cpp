// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes to entry: any file opens, and whatever opens can be saved again.

#include "fuzzcheck.h"

#include "projectfile/reader.h"
#include "projectfile/unsavable.h"
#include "projectfile/writer.h"

#include <QLocale>

#include <cstddef>
#include <cstdint>

using namespace luve;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QLocale german(QLocale::German, QLocale::Germany);
    static const QDateTime moment(QDate(2004, 12, 13), QTime(9, 5, 7));

    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const OpenedFile opened = parseProjectFile(bytes);
    const ProjectRecord &r = opened.record;
    // A file in CR LF lines is read straight from its bytes; the decoded text must agree.
    const OpenedFile fromText = scanProjectText(joinedFileText(bytes));
    fuzz::check(opened.record == fromText.record && opened.warnings == fromText.warnings &&
                    opened.elementCount == fromText.elementCount,
                "reading the bytes and reading the decoded text differ");
    // After opening, a grid has its five rows, or n + 4 for n groups.
    fuzz::check(r.wissenschaftler.rowCount() >= Grid::kInitialRowCount,
                "scientist rows below five");
    fuzz::check(r.veroeffentlichungen.rowCount() >= Grid::kInitialRowCount,
                "publication rows below five");
    for (const QString *single :
         {&r.fbnr, &r.instkenn, &r.abkenn, &r.laufnr, &r.drittmittel, &r.Name}) {
        fuzz::check(!single->contains(u'\r') && !single->contains(u'\n') &&
                        !single->contains(QChar(0)),
                    "line break or NUL left in a single-line field");
    }

    // What the save lists for replacing: characters Windows-1252 lacks only in a file read as
    // UTF-8, and text of the description that would read back as something else (markup such
    // as "&al<b></b>pha;" opens as the text "&alpha;"). Once replaced, the entry saves.
    for (const UnsavableCharacter &found : unsavableCharacters(r)) {
        if (!found.misread && !opened.readAsUtf8)
            fuzz::fail(QStringLiteral("a Windows-1252 file opened with a character it can't "
                                      "hold: ") +
                       found.character);
    }
    // The one refusal left: a value that holds its own element's closing tag once the line
    // breaks inside it are gone ("</F", LF, "B>" reads as text, the field keeps "</FB>"). Saving
    // it would cut the value on the next open, so the writer refuses it.
    const Result<QByteArray> saved = projectFileBytes(replaceUnsavable(r), moment, german);
    if (!saved && !saved.error().startsWith(QStringLiteral("Der Text „")))
        fuzz::fail(QStringLiteral("an opened entry cannot be saved: ") + saved.error());
    return 0;
}
