#pragma once

#include "base/result.h"
#include "markup/description.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

namespace luve {

// The research report of many entries: a title page, the contents, every entry as its printed
// report shows it, a person index and a keyword index. Entries are read twice (once for the
// order and the indices, once to write them), so only one entry is in memory at a time.

enum class CompileFormat { Pdf, Html };

struct CompileOptions
{
    QDate date = QDate::currentDate();
    QLocale locale = QLocale::system();
    // Called after each entry is written: entries done, entries in all.
    std::function<void(int, int)> progress;
};

struct CompileOutcome
{
    int entries = 0;
    QStringList leftOut;  // German messages, one per file that could not be read
    QStringList warnings; // "FILE: what the reader had to leave out"
};

// Writes the report of all readable files to out. Fails when no file could be read or the
// output can't be written; the outcome lists the files left out either way.
Result<void> compileReport(const QStringList &files, const QString &out, CompileFormat format,
                           CompileOutcome &outcome, const CompileOptions &options = {});

// "07 ab cd 12": the codes that are not empty, joined by blanks.
QString codesLabel(const QString &fbnr, const QString &instkenn, const QString &abkenn,
                   const QString &laufnr);

// Text made safe for HTML text and attribute values; characters no program can show become
// U+FFFD.
QString htmlEscaped(QStringView text);
// The description as HTML paragraphs: bold, italic, <sup>, <sub>, Greek as Unicode letters.
QString descriptionHtml(const Description &description);

} // namespace luve
