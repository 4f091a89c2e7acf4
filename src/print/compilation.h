// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/officesettings.h"
#include "base/result.h"
#include "document/projectrecord.h"
#include "markup/description.h"
#include "print/reportlocale.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace luve {

// The research report of many entries, as every output shares it: the entries in the order of
// their codes, grouped by Fachbereich and Institut, the person index and the keyword index.
// Each file is read once: its bytes are kept, compressed, and a writer has the entry made again
// from them, so only one whole entry is in memory at a time, and an entry changed on disk
// meanwhile still gets the index and the contents of the page it is printed on. The writers
// (the PDF book and the single HTML page in book/, the site) turn one Compilation into their
// output; compile.h picks one.

// The Fachbereich and Institut names of a `--names` table: a UTF-8 CSV with the header
// "code,name" and rows like "07,Chemie" and "07 ab,Institut für Anorganische Chemie".
class UnitNames
{
public:
    // Fails with a German message naming the file and the line when the table can't be used.
    static Result<UnitNames> read(const QString &path);
    static Result<UnitNames> parse(const QByteArray &csv, const QString &path);

    // Empty when the table gives no name.
    QString department(const QString &fbnr) const;
    QString institute(const QString &fbnr, const QString &instkenn) const;
    bool isEmpty() const { return m_names.isEmpty(); }

private:
    QHash<QString, QString> m_names; // by unitKey()
};

struct CompileOptions
{
    QString title = QStringLiteral("Forschungsbericht");
    QString subtitle;
    UnitNames names;
    // The university's name, logo and the site's links and footer.
    OfficeSettings office;
    QDate date = QDate::currentDate();
    // Called after each entry is written: entries done, entries in all.
    std::function<void(int, int)> progress;
};

struct CompileOutcome
{
    int entries = 0;
    QStringList leftOut;  // German messages, one per file that could not be read
    QStringList warnings; // "FILE: what the reader had to leave out"
};

// What the order, the contents and the indexes need of an entry.
struct EntrySummary
{
    QString path;
    QString codes[4];
    QString name;
    QList<std::pair<QString, QString>> persons; // surname, first name
    QStringList keywords;

    // "07 ab cd 12"
    QString label() const;
    // "07 ab cd 12 – Projektname", or the codes alone when the entry has no name.
    QString heading() const;
};

// The entries of one Institut within a Fachbereich; entries whose Institut the table doesn't
// name stand under the Fachbereich, without a heading of their own.
struct InstituteGroup
{
    QString code;  // as the first entry writes it
    QString name;  // from the table; empty: no heading
    int first = 0; // entries [first, end) of the compiled order
    int end = 0;
};

struct DepartmentGroup
{
    QString code; // as the first entry writes it
    QString name; // from the table, may be empty
    int first = 0;
    int end = 0;
    QList<InstituteGroup> institutes;

    // "Fachbereich 07 – Chemie", or "Fachbereich 07" when the table gives no name.
    QString heading() const;
};

// One line of an index: a heading ("Müller, Hans", "Katalyse") and the entries it leads to.
struct IndexLine
{
    QString heading;
    QList<int> entries; // positions in the compiled order, ascending, each once
    QString key;        // what the entries' spellings of it have in common, see below
};

// The key of a person's line in the person index: spelling variants of one person share it.
// surname and first are a scientist row's cells.
QString personIndexKey(const QString &surname, const QString &first);
// The key of a keyword's line in the keyword index: the keyword without its case.
QString keywordIndexKey(const QString &keyword);

class Compilation
{
public:
    // Reads every file once. Files that can't be read are listed in outcome.leftOut; fails
    // when none can be read.
    static Result<Compilation> read(const QStringList &files, const CompileOptions &options,
                                    CompileOutcome &outcome);

    const std::vector<EntrySummary> &entries() const { return m_entries; }
    const QList<DepartmentGroup> &departments() const { return m_departments; }
    // The department an entry stands in.
    const DepartmentGroup &departmentOf(int entry) const;
    const QList<IndexLine> &persons() const { return m_persons; }
    const QList<IndexLine> &keywords() const { return m_keywords; }

    // The entry as it was read, made again from the bytes kept, to be written.
    Result<ProjectRecord> record(int entry) const;

    // Lets go of the summaries once a writer has taken what it needs.
    void release();

private:
    std::vector<EntrySummary> m_entries;
    QByteArray m_store; // the bytes read, each file's compressed on its own, one after another
    std::vector<std::pair<qsizetype, qsizetype>> m_stored; // of each entry: where, how many
    QList<DepartmentGroup> m_departments;
    QList<IndexLine> m_persons;
    QList<IndexLine> m_keywords;
};

inline const QString kPersonIndexTitle = QStringLiteral("Personenverzeichnis");
inline const QString kKeywordIndexTitle = QStringLiteral("Stichwortverzeichnis");
inline const QString kContentsTitle = QStringLiteral("Inhalt");

// "1 Eintrag", "12 Einträge".
QString entriesText(int count);

// What every output shows of an entry below its heading, decided here once.

// The fields as a compact block: label and value, in order, the empty ones left out.
QList<std::pair<QString, QString>> entryFields(const ProjectRecord &record);
// The description as published: the paragraph mark "<p>" with the line break after it is one
// paragraph break.
Description publishedDescription(const Description &description);
// A scientist row as one line ("Prof. Dr. Hans Müller"); empty for a row of blank cells.
QString scientistLine(const Grid &scientists, int row);
// A publication row: the authors and the title, place and year, trimmed; both empty for a row
// of blank cells.
std::pair<QString, QString> publication(const Grid &publications, int row);
inline const QString kKeywordsTitle = QStringLiteral("Stichworte");
inline const QString kScientistsTitle = QStringLiteral("Beteiligte Wissenschaftler");
inline const QString kPublicationsTitle = QStringLiteral("Veröffentlichungen");

// "07 ab cd 12": the codes that are not empty, joined by blanks.
QString codesLabel(const QString &fbnr, const QString &instkenn, const QString &abkenn,
                   const QString &laufnr);

} // namespace luve
