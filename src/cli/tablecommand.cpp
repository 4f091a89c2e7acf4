// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/tablecommand.h"
#include "base/language.h"

#include "base/outputfile.h"
#include "base/xmltext.h"
#include "cli/commandtable.h"
#include "cli/console.h"
#include "cli/inputfiles.h"
#include "document/checks.h"
#include "print/compilation.h"
#include "projectfile/reader.h"
#include "projectfile/writer.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QIODevice>
#include <QVariant>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace luve::cli {

namespace {

// What one spreadsheet cell can hold.
constexpr qsizetype kCellLimit = 32767;
// Column widths in characters: a column fits its longest value between these, so that a long
// title wraps the sheet no wider than a screen.
constexpr double kNarrowestColumn = 6;
constexpr double kWidestColumn = 60;

// One table of the overview: a header and rows of texts or whole numbers.
struct Table
{
    QString sheet;    // name of the worksheet
    QString filePart; // what the CSV file's name gains
    QStringList header;
    QList<QVariantList> rows;
};

// Hides the two-argument function of the same name within this namespace, hence the cli:: in the
// call.
int usageError(const QString &message)
{
    return cli::usageError(message, usageOf(QStringLiteral("table")));
}

// For showing paths only, in the first column and in messages; files are opened by the path as it
// was collected.
QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Characters no program can show have no place in a spreadsheet's XML either; those XML
// forbids are dropped.
QString cellText(const QString &text)
{
    QString clean = text;
    for (QChar &c : clean) {
        // One character takes the place of one, so the text keeps its length here. This has to
        // precede xmlSafeText: a bell character (0x07), which XML forbids, would otherwise vanish
        // without a trace instead of showing as U+FFFD.
        if (isUndisplayable(c))
            c = QChar::ReplacementCharacter;
    }
    return xmlSafeText(clean);
}

// With a names table, each row names its Fachbereich and Institut after the codes.
std::array<Table, 3> emptyTables(bool withNames)
{
    // These titles head all three tables. Their order must match the values addEntry puts into its
    // own codes list, or cells land under the wrong title.
    QStringList codes = {QStringLiteral("Datei"), QStringLiteral("Fachbereich"),
                         QStringLiteral("Institut"), QStringLiteral("Arbeitsbereich"),
                         QStringLiteral("Projektnummer")};
    if (withNames)
        codes += {QStringLiteral("Fachbereichsname"), QStringLiteral("Institutsname")};
    // addEntry reaches the tables by position: 0 for projects, 1 for people, 2 for publications.
    // Reordering them here means changing the indices there.
    return {{
        {QStringLiteral("Projekte"),
         QStringLiteral("projekte"),
         codes +
             QStringList{QStringLiteral("Projektname"), QStringLiteral("Drittmittelgeber"),
                         QStringLiteral("Wissenschaftler"), QStringLiteral("Veröffentlichungen"),
                         QStringLiteral("Beschreibung (Zeichen)"), QStringLiteral("Stichworte")},
         {}},
        {QStringLiteral("Personen"),
         QStringLiteral("personen"),
         codes + QStringList{QStringLiteral("Titel"), QStringLiteral("Vorname"),
                             QStringLiteral("Nachname"), QStringLiteral("Ggf. 2. Titel")},
         {}},
        {QStringLiteral("Veröffentlichungen"),
         QStringLiteral("veroeffentlichungen"),
         codes + QStringList{QStringLiteral("Autor(en)"),
                             QStringLiteral("Titel, Erscheinungsort, Jahr")},
         {}},
    }};
}

// Adds one project row, and one row for each filled scientist and publication row. names must be
// null exactly when emptyTables was called without names; otherwise the two name columns shift
// everything after them against the header.
void addEntry(std::array<Table, 3> &tables, const QString &path, const ProjectRecord &r,
              const UnitNames *names)
{
    QVariantList codes = {nativePath(path), r.fbnr, r.instkenn, r.abkenn, r.laufnr};
    if (names)
        codes += {names->department(r.fbnr), names->institute(r.fbnr, r.instkenn)};
    int scientists = 0;
    // Rows of data start at 1, as in the rules that check an entry. Empty rows in between are
    // skipped and not counted, so the number in the project's row equals the rows added to the
    // people table.
    for (int row = 1; row < r.wissenschaftler.rowCount(); ++row) {
        if (r.wissenschaftler.isRowEmpty(row))
            continue;
        ++scientists;
        // Repeating the codes in each row lets a reader sort or filter this table on its own and
        // still tell which project a row belongs to.
        QVariantList cells = codes;
        for (const QString &cell : r.wissenschaftler.row(row))
            cells.append(cell);
        tables[1].rows.append(cells);
    }
    int publications = 0;
    for (int row = 1; row < r.veroeffentlichungen.rowCount(); ++row) {
        if (r.veroeffentlichungen.isRowEmpty(row))
            continue;
        ++publications;
        QVariantList cells = codes;
        for (const QString &cell : r.veroeffentlichungen.row(row))
            cells.append(cell);
        tables[2].rows.append(cells);
    }
    // Characters as the reader sees them: a line break is one.
    QString description = r.rtftext.plainText();
    // With a CRLF break, "a\r\nb" counts as 3 characters instead of 4.
    description.remove(u'\r');
    QStringList keywords;
    for (const QString &line : r.Register) {
        if (!line.trimmed().isEmpty())
            keywords.append(line.trimmed());
    }
    // Comes last because both counts are known only now; a project without people or publications
    // still gets its row. The size is cast to int because the writers treat only QMetaType::Int as
    // a number: a plain qsizetype would be another type on 64-bit systems and end up as text in
    // the workbook.
    tables[0].rows.append(codes + QVariantList{r.Name, r.drittmittel, scientists, publications,
                                               int(description.size()),
                                               keywords.join(QStringLiteral("; "))});
}

// ---- xlsx ----------------------------------------------------------------------------------

// How wide a value shows: its longest line, in characters.
qsizetype shownWidth(const QVariant &cell)
{
    if (cell.typeId() == QMetaType::Int)
        return QString::number(cell.toInt()).size();
    qsizetype widest = 0;
    // Line breaks show as separate lines within a cell, so "ab\nabcde" needs 5 characters, not 8.
    // An empty text gives 0.
    for (QStringView line : QStringView(cell.toString()).split(u'\n'))
        widest = std::max(widest, line.size());
    return widest;
}

// Returns one width for each header title. A column titled "Titel" starts at 5 + 3 = 8; a value of
// 20 characters widens it to 21, and one of 300 would ask for 301 and is held to 60.
QList<double> columnWidths(const Table &table)
{
    QList<double> widths;
    for (const QString &title : table.header) {
        // The header's filter button takes about two characters.
        widths.append(double(title.size()) + 3);
    }
    for (const QVariantList &cells : table.rows) {
        for (int column = 0; column < cells.size() && column < widths.size(); ++column) {
            widths[column] = std::max(widths.at(column), double(shownWidth(cells.at(column))) + 1);
        }
    }
    // Limited only after all rows have been seen, so the loop above can compare plain lengths.
    for (double &width : widths)
        width = std::clamp(width, kNarrowestColumn, kWidestColumn);
    return widths;
}

// Builds the whole workbook under the temporary name and commits it only if no call reported an
// error. An early return happens only before the workbook exists; after that the code has to reach
// workbook_close.
Result<void> writeWorkbook(const std::array<Table, 3> &tables, const QString &out)
{
    // libxlsxwriter writes the temporary file by its name; it replaces the target when whole.
    OutputFile file(out, QStringLiteral("Die Arbeitsmappe"));
    if (Result<void> opened = file.open(); !opened)
        return opened;
    const QByteArray tempName = QFile::encodeName(file.temporaryPath());

    lxw_workbook *workbook = workbook_new(tempName.constData());
    if (!workbook)
        return file.failure(QStringLiteral("libxlsxwriter kann sie nicht anlegen"));
    // The time the project file's header carries: SOURCE_DATE_EPOCH makes the workbook the same
    // byte for byte on every run.
    lxw_doc_properties properties{};
    // The properties start zeroed, so the text fields stay unset and only the creation time is
    // given.
    properties.created = time_t(headerMoment().toSecsSinceEpoch());
    workbook_set_properties(workbook, &properties);
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_error failure = LXW_NO_ERROR;
    // Keeps the first error, since later ones may only follow from it. Errors are collected
    // instead of returned at once because workbook_close must still run to free the workbook.
    auto keep = [&failure](lxw_error error) {
        if (failure == LXW_NO_ERROR)
            failure = error;
    };
    for (const Table &table : tables) {
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, table.sheet.toUtf8().constData());
        for (int column = 0; column < table.header.size(); ++column) {
            keep(worksheet_write_string(sheet, 0, lxw_col_t(column),
                                        table.header.at(column).toUtf8().constData(), bold));
        }
        for (int row = 0; row < table.rows.size(); ++row) {
            const QVariantList &cells = table.rows.at(row);
            for (int column = 0; column < cells.size(); ++column) {
                const QVariant &cell = cells.at(column);
                // Only counts are stored as int, so that they sort by value. The codes are strings
                // and stay text, which keeps the leading zero of a code such as "03".
                if (cell.typeId() == QMetaType::Int) {
                    // Row 0 holds the header, so the first data row goes to sheet row 1.
                    keep(worksheet_write_number(sheet, lxw_row_t(row + 1), lxw_col_t(column),
                                                cell.toInt(), nullptr));
                } else {
                    // A cell holds at most 32,767 characters.
                    const QString text = cellText(cell.toString().left(kCellLimit));
                    // libxlsxwriter refuses a longer string with an error, and through keep a
                    // single such cell would fail the whole workbook. The text is cut before
                    // cellText, which replaces or drops characters but adds none, so the limit
                    // still holds.
                    keep(worksheet_write_string(sheet, lxw_row_t(row + 1), lxw_col_t(column),
                                                text.toUtf8().constData(), nullptr));
                }
            }
        }
        const lxw_col_t lastColumn = lxw_col_t(table.header.size() - 1);
        const QList<double> widths = columnWidths(table);
        for (int column = 0; column < widths.size(); ++column) {
            keep(worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column),
                                      widths.at(column), nullptr));
        }
        // Keeps the header row in view while the rows below it scroll.
        worksheet_freeze_panes(sheet, 1, 0);
        // The range includes the header in row 0, so the last row is the number of data rows: 10
        // rows of data give rows 0 to 10.
        keep(worksheet_autofilter(sheet, 0, 0, lxw_row_t(table.rows.size()), lastColumn));
    }
    // This call writes the file and frees the workbook with its sheets and formats, so none of
    // those pointers may be used afterwards. Its own error counts too, which is why the check for
    // failures comes after it.
    const lxw_error closed = workbook_close(workbook);
    keep(closed);
    if (failure != LXW_NO_ERROR)
        return file.failure(QString::fromUtf8(lxw_strerror(failure)));
    return file.commit();
}

// ---- csv -----------------------------------------------------------------------------------

// How a CSV file separates its fields: commas, or semicolons for Excel in German, which
// reads a comma as the decimal sign.
struct CsvStyle
{
    QChar separator = u',';
    bool byteOrderMark = false; // Excel takes UTF-8 only with one
};

// Turns a text into one field. With a semicolon as separator, a;b becomes "a;b" in quotes, while
// with a comma it stays bare. The text =1+1 gets an apostrophe in front.
QString csvField(const QString &value, QChar separator)
{
    QString text = cellText(value);
    // A spreadsheet opening the file would run a cell that starts like a formula; a tab or a
    // carriage return before the sign does not stop it.
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
        text.prepend(u'\'');
    // Tested after the apostrophe was added, so the quotes enclose it as well. Line breaks need
    // quotes because a bare one would end the row.
    if (text.contains(separator) || text.contains(u'"') || text.contains(u'\r') ||
        text.contains(u'\n')) {
        // Inner quotes are doubled before the outer ones are added, or the outer pair would be
        // doubled too.
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + text + u'"';
    }
    return text;
}

QString csvLine(const QVariantList &cells, QChar separator)
{
    QStringList fields;
    for (const QVariant &cell : cells) {
        // Whole numbers skip csvField: their digits need neither quotes nor an apostrophe.
        fields.append(cell.typeId() == QMetaType::Int ? QString::number(cell.toInt())
                                                      : csvField(cell.toString(), separator));
    }
    // Every row ends with CRLF, the last one included.
    return fields.join(separator) + QStringLiteral("\r\n");
}

// Expects out to end in .csv in any case of letters, which runTableCommand has checked.
// "liste.CSV" with the part "projekte" gives "liste-projekte.csv".
QString csvName(const QString &out, const QString &part)
{
    QString base = out;
    base.chop(4); // ".csv"
    return base + u'-' + part + QStringLiteral(".csv");
}

// The three files are replaced together: all of them are written whole before the first one
// takes its target's place.
Result<void> writeCsv(const std::array<Table, 3> &tables, const QString &out, CsvStyle style)
{
    // Holds the output files past the first loop, so that none is committed until each has been
    // finished.
    std::vector<std::unique_ptr<OutputFile>> files;
    for (const Table &table : tables) {
        files.push_back(std::make_unique<OutputFile>(csvName(out, table.filePart)));
        OutputFile &file = *files.back();
        // Returning here or at finish leaves before the commit loop, so no target has been
        // replaced yet.
        if (Result<void> opened = file.open(); !opened)
            return opened;
        // The titles become variants so that they go through csvLine and are quoted by the same
        // rules as the data.
        QVariantList header;
        for (const QString &title : table.header)
            header.append(title);
        QIODevice &device = file.device();
        // Has to be the first bytes of the file, ahead of the header; anywhere else it would be an
        // ordinary character.
        if (style.byteOrderMark)
            device.write("\xEF\xBB\xBF");
        device.write(csvLine(header, style.separator).toUtf8());
        for (const QVariantList &row : table.rows)
            device.write(csvLine(row, style.separator).toUtf8());
        if (Result<void> finished = file.finish(); !finished)
            return finished;
    }
    for (const std::unique_ptr<OutputFile> &file : files) {
        if (Result<void> committed = file->commit(); !committed)
            return committed;
    }
    return {};
}

} // namespace

int runTableCommand(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Qt's complaints about the command line, too, in German.
    luve::installQtTranslation(app, luve::interfaceLanguage());
    QCommandLineParser parser;
    addOptionsOf(parser, QStringLiteral("table"));
    const QCommandLineOption outputOption = option(QStringLiteral("output"));
    const QCommandLineOption excelOption = option(QStringLiteral("excel"));
    const QCommandLineOption namesOption = option(QStringLiteral("names"));
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    const QStringList args = parser.positionalArguments().mid(1); // after "table"
    if (args.isEmpty())
        return usageError(QStringLiteral("Es fehlt eine Datei oder ein Ordner."));
    // Catches both a missing and a repeated -o, as value() below would quietly take the last one.
    if (parser.values(outputOption).size() != 1)
        return usageError(QStringLiteral("Es muss genau eine Ausgabedatei (-o) angegeben werden."));
    const QString out = parser.value(outputOption);
    const bool xlsx = out.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
    if (!xlsx && !out.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        return usageError(QStringLiteral("Die Ausgabedatei muss auf .xlsx oder .csv enden."));
    if (xlsx && parser.isSet(excelOption))
        return usageError(QStringLiteral("--excel gilt für CSV-Dateien; eine Arbeitsmappe (.xlsx) "
                                         "öffnet Excel ohnehin."));
    // Unlike -o this option may be absent, so only a repetition is refused.
    if (parser.values(namesOption).size() > 1)
        return usageError(QStringLiteral("Die Option --names darf nur einmal angegeben werden."));
    std::optional<UnitNames> names;
    if (parser.isSet(namesOption)) {
        Result<UnitNames> read = UnitNames::read(parser.value(namesOption));
        if (!read) {
            // An unreadable names table ends the run before any project file is read, with the
            // exit code for wrong usage.
            printErr(read.error());
            return kExitUsage;
        }
        names = std::move(read.value());
    }
    CsvStyle csvStyle;
    // Separator and byte order mark are set together, as German Excel needs both.
    if (parser.isSet(excelOption))
        csvStyle = {u';', true};

    // Problems with the given paths don't stop the run; they go into leftOut and so into the exit
    // code.
    const InputFiles input = collectInputFilesTellingProblems(args);

    // The columns depend on whether names were loaded, the same condition that decides the pointer
    // passed to addEntry below.
    std::array<Table, 3> tables = emptyTables(names.has_value());
    Progress progress(QStringLiteral("Gelesen"));
    qsizetype leftOut = input.problems.size();
    int read = 0;
    for (const QString &path : input.files) {
        Result<OpenedFile> opened = readProjectFile(path);
        // A file that can't be read is reported and counted, and the others still go into the
        // tables.
        if (!opened) {
            printErr(opened.error());
            ++leftOut;
            continue;
        }
        if (!opened->encodingWarning.isEmpty()) {
            printErr(
                QStringLiteral("Warnung: %1: %2").arg(nativePath(path), opened->encodingWarning));
        }
        for (const QString &warning : opened->warnings)
            printErr(QStringLiteral("Warnung: %1: %2").arg(nativePath(path), warning));
        addEntry(tables, path, opened->record, names ? &*names : nullptr);
        // read counts only files whose entry was added; the test after the loop relies on that.
        progress.update(++read, int(input.files.size()));
    }
    // Stops before anything is written, so an existing output file isn't replaced by empty tables.
    if (read == 0) {
        printErr(QStringLiteral("Keine der Dateien ließ sich als Projektdatei lesen; es wurde "
                                "keine Tabelle erstellt."));
        return kExitFailure;
    }

    const Result<void> written =
        xlsx ? writeWorkbook(tables, out) : writeCsv(tables, out, csvStyle);
    if (!written) {
        printErr(written.error());
        return kExitFailure;
    }
    // The tables have been written by now and stay; the failure code tells a calling script that
    // they are not complete.
    if (leftOut > 0) {
        printErr(QStringLiteral("%1 nicht in der Tabelle.")
                     .arg(leftOut == 1 ? QStringLiteral("1 Datei ist")
                                       : QStringLiteral("%1 Dateien sind").arg(leftOut)));
        return kExitFailure;
    }
    return 0;
}

} // namespace luve::cli
