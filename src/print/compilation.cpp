// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/compilation.h"
#include "base/failurecause.h"

#include "document/checks.h"
#include "document/codekey.h"
#include "projectfile/reader.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace luve {

namespace {

// Turns project files into one sorted, grouped and indexed Compilation for the report writers.
// Compilation::read condenses each file to an EntrySummary and appends its compressed bytes to one
// store; after the sort, groups, indexes and notices are built from the summaries and refer to
// entries by position, so the order must not change afterwards. record() later unpacks and parses
// a single entry from the store. UnitNames supplies headings from a CSV table. The last functions
// shape codes, fields, descriptions and rows for output.
QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Codes, names and keywords recur across entries (the same people work on several projects):
// the summaries of a whole folder share one copy of each.
class StringPool
{
public:
    // Later calls hand out the QString stored first, which shares its buffer by implicit sharing.
    // squeeze() comes before the insert so that the shared copy holds no spare capacity.
    QString operator()(const QString &text)
    {
        const auto known = m_strings.constFind(text);
        if (known != m_strings.cend())
            return *known;
        QString copy = text;
        copy.squeeze();
        m_strings.insert(copy);
        return copy;
    }

private:
    QSet<QString> m_strings;
};

// Takes only what sorting, grouping and indexing need. The name bypasses the pool and keeps its
// inner whitespace until heading() simplifies it.
EntrySummary summarize(const QString &path, const ProjectRecord &r, StringPool &pool)
{
    EntrySummary s;
    s.path = path;
    s.codes[0] = pool(r.fbnr);
    s.codes[1] = pool(r.instkenn);
    s.codes[2] = pool(r.abkenn);
    s.codes[3] = pool(r.laufnr);
    s.name = r.Name;
    s.name.squeeze();
    // Row 0 is skipped. cell() takes the column first: column 2 is read as the surname, column 1
    // as the first name. A row with only one of the two still counts.
    for (int row = 1; row < r.wissenschaftler.rowCount(); ++row) {
        const QString surname = r.wissenschaftler.cell(2, row).simplified();
        const QString first = r.wissenschaftler.cell(1, row).simplified();
        if (!surname.isEmpty() || !first.isEmpty())
            s.persons.append({pool(surname), pool(first)});
    }
    for (const QString &keyword : r.Register) {
        if (!keyword.trimmed().isEmpty())
            s.keywords.append(pool(keyword.simplified()));
    }
    s.persons.squeeze();
    s.keywords.squeeze();
    return s;
}

// The first code that differs decides, from codes[0] to codes[3]; groups() relies on this to find
// equal departments and institutes side by side. Entries with equal codes follow their paths,
// whatever order the files were given in.
bool entryBefore(const EntrySummary &a, const EntrySummary &b)
{
    for (int i = 0; i < 4; ++i) {
        if (const int c = compareCodes(a.codes[i], b.codes[i]))
            return c < 0;
    }
    return a.path < b.path;
}

// Used both to store and to look up names, so table and entries may spell a code differently as
// long as codeKey() gives the same result. With an empty institute key this is the department's
// own key.
QString unitKey(const QString &fbnr, const QString &instkenn = QString())
{
    const QString department = codeKey(fbnr);
    const QString institute = codeKey(instkenn);
    return institute.isEmpty() ? department : department + u' ' + institute;
}

QCollator indexCollator()
{
    QCollator collator(reportLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

// The map hands over its lines in key order, and the stable sort keeps that order among headings
// the collator treats as equal. In the collator's numeric mode "Band 2" comes before "Band 10".
QList<IndexLine> sortedIndex(QMap<QString, IndexLine> &byKey)
{
    QList<IndexLine> lines = byKey.values();
    const QCollator collator = indexCollator();
    std::stable_sort(lines.begin(), lines.end(), [&](const IndexLine &a, const IndexLine &b) {
        return collator.compare(a.heading, b.heading) < 0;
    });
    for (IndexLine &line : lines) {
        // An entry that meets the same key twice was appended twice, for example 3, 3, 5, which
        // becomes 3, 5. unique() drops only neighbours, so the sort must come first.
        std::sort(line.entries.begin(), line.entries.end());
        line.entries.erase(std::unique(line.entries.begin(), line.entries.end()),
                           line.entries.end());
    }
    return lines;
}

QList<IndexLine> personIndex(const std::vector<EntrySummary> &entries)
{
    // Spelling variants of one person share a line, under the first spelling met.
    QMap<QString, IndexLine> byKey;
    for (int i = 0; i < int(entries.size()); ++i) {
        for (const auto &[surname, first] : entries[size_t(i)].persons) {
            const QString key = personIndexKey(surname, first);
            IndexLine &line = byKey[key];
            line.key = key;
            // Entries are walked in compiled order, so the heading comes from the lowest entry
            // with this key. If one part is missing, the other stands alone without the comma.
            if (line.heading.isEmpty())
                line.heading = first.isEmpty()     ? surname
                               : surname.isEmpty() ? first
                                                   : surname + QStringLiteral(", ") + first;
            line.entries.append(i);
        }
    }
    return sortedIndex(byKey);
}

QList<IndexLine> keywordIndex(const std::vector<EntrySummary> &entries)
{
    QMap<QString, IndexLine> byKey;
    for (int i = 0; i < int(entries.size()); ++i) {
        for (const QString &keyword : entries[size_t(i)].keywords) {
            const QString key = keywordIndexKey(keyword);
            IndexLine &line = byKey[key];
            line.key = key;
            if (line.heading.isEmpty())
                line.heading = keyword;
            line.entries.append(i);
        }
    }
    return sortedIndex(byKey);
}

// Needs the entries sorted by code: each is compared only with the last group, so a code that came
// back later would open a second group. Ranges are half-open and end grows with each entry, so the
// departments cover the entries without gaps.
QList<DepartmentGroup> groups(const std::vector<EntrySummary> &entries, const UnitNames &names)
{
    QList<DepartmentGroup> departments;
    for (int i = 0; i < int(entries.size()); ++i) {
        const EntrySummary &e = entries[size_t(i)];
        if (departments.isEmpty() || codeKey(departments.last().code) != codeKey(e.codes[0])) {
            DepartmentGroup department;
            department.code = e.codes[0].trimmed();
            department.name = names.department(e.codes[0]);
            department.first = i;
            departments.append(department);
        }
        DepartmentGroup &department = departments.last();
        department.end = i + 1;
        // Entries of an Institut the table doesn't name join the group before them when that
        // has no heading either.
        const QString name = names.institute(e.codes[0], e.codes[1]);
        // With ab named and ac and ad not, ab gets its own group, ac opens an unnamed one and ad
        // joins it although the code differs. A named institute joins on an equal code only.
        const bool sameGroup =
            !department.institutes.isEmpty() &&
            (name.isEmpty() ? department.institutes.last().name.isEmpty()
                            : codeKey(department.institutes.last().code) == codeKey(e.codes[1]));
        if (!sameGroup) {
            InstituteGroup institute;
            institute.code = e.codes[1].trimmed();
            institute.name = name;
            institute.first = i;
            department.institutes.append(institute);
        }
        department.institutes.last().end = i + 1;
    }
    return departments;
}

// Entries with the same codes would share a page name and a place in the contents; the office
// wants to hear of them.
QStringList sameCodesNotice(const std::vector<EntrySummary> &entries)
{
    QHash<QString, QList<int>> byCodes;
    QStringList order; // each key once, as first met
    for (int i = 0; i < int(entries.size()); ++i) {
        const EntrySummary &e = entries[size_t(i)];
        QList<int> &group = byCodes[codesKey(e.codes[0], e.codes[1], e.codes[2], e.codes[3])];
        group.append(i);
        // Tested for exactly two, so a key shared by three entries is still listed once. The list
        // is needed because a QHash has no dependable order to report in.
        if (group.size() == 2)
            order.append(codesKey(e.codes[0], e.codes[1], e.codes[2], e.codes[3]));
    }
    QStringList notices;
    for (const QString &key : std::as_const(order)) {
        const QList<int> group = byCodes.value(key);
        QStringList paths;
        for (int i : group)
            paths.append(nativePath(entries[size_t(i)].path));
        notices.append(
            QStringLiteral("Dieselben Kennungen „%1“ haben: %2.")
                .arg(entries[size_t(group.first())].label(), paths.join(QStringLiteral(", "))));
    }
    return notices;
}

// One record of a CSV file (RFC 4180: fields in double quotes may hold commas, quotes doubled
// and line breaks). Moves pos past the record and its line end; counts the lines it read.
QStringList csvRecord(QStringView text, qsizetype &pos, int &line, bool &badQuote)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    while (pos < text.size()) {
        const QChar c = text[pos++];
        if (quoted) {
            if (c == u'"') {
                // Two quotes in a row inside a quoted field stand for one: "a""b" reads as a"b. A
                // single one closes the field.
                if (pos < text.size() && text[pos] == u'"') {
                    field += u'"';
                    ++pos;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
            continue;
        }
        // Without wasQuoted, a closed empty field would look like a fresh one, and another quote
        // could open it again.
        if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else if (c == u',') {
            fields.append(field);
            field.clear();
            wasQuoted = false;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && pos < text.size() && text[pos] == u'\n')
                ++pos;
            ++line;
            break;
        } else if (wasQuoted) {
            badQuote = true;
        } else {
            field += c;
        }
    }
    if (quoted)
        badQuote = true;
    fields.append(field);
    return fields;
}

} // namespace

Result<UnitNames> UnitNames::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Error{QStringLiteral("Die Namenstabelle „%1“ kann nicht gelesen werden: %2")
                         .arg(nativePath(path), failureCause(file))};
    }
    return parse(file.readAll(), path);
}

// Stops at the first error, so a caller gets all names or none. Messages give the line a record
// starts on, kept in first because a quoted field may span several lines.
Result<UnitNames> UnitNames::parse(const QByteArray &csv, const QString &path)
{
    auto failure = [&path](int line, const QString &what) {
        return Error{QStringLiteral("Die Namenstabelle „%1“, Zeile %2: %3")
                         .arg(nativePath(path), QString::number(line), what)};
    };
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(csv);
    // decoder(csv) converts only when it becomes a QString, so the error can't be asked for
    // earlier. Stateless makes a sequence cut off at the end count as an error too.
    if (decoder.hasError()) {
        return Error{QStringLiteral("Die Namenstabelle „%1“ ist keine UTF-8-Datei. Bitte "
                                    "speichern Sie sie als CSV (UTF-8).")
                         .arg(nativePath(path))};
    }
    // A byte order mark left in place would become part of the first field, and the header check
    // would fail.
    if (text.startsWith(QChar(QChar::ByteOrderMark)))
        text.remove(0, 1);

    UnitNames names;
    qsizetype pos = 0;
    int line = 1;
    bool header = true;
    while (pos < text.size()) {
        const int first = line;
        bool badQuote = false;
        QStringList fields = csvRecord(text, pos, line, badQuote);
        if (badQuote)
            return failure(first, QStringLiteral("Ein Anführungszeichen ist nicht geschlossen "
                                                 "oder steht mitten im Feld."));
        if (fields.size() == 1 && fields.first().trimmed().isEmpty())
            continue; // a blank line
        for (QString &field : fields)
            field = field.simplified();
        if (header) {
            if (fields.size() != 2 || fields.at(0).compare(u"code", Qt::CaseInsensitive) != 0 ||
                fields.at(1).compare(u"name", Qt::CaseInsensitive) != 0) {
                return failure(first, QStringLiteral("Die erste Zeile muss „code,name“ lauten."));
            }
            header = false;
            continue;
        }
        if (fields.size() != 2) {
            return failure(first, QStringLiteral("Die Zeile hat %1 Felder statt zwei (Kennung "
                                                 "und Name).")
                                      .arg(fields.size()));
        }
        // "07" gives one part and names a department, "07 ab" gives two and names an institute.
        // For one part, code.value(1) below is empty and unitKey() yields the department key.
        const QStringList code = fields.at(0).split(u' ', Qt::SkipEmptyParts);
        if (code.isEmpty() || code.size() > 2) {
            return failure(first, QStringLiteral("„%1“ ist keine Kennung eines Fachbereichs "
                                                 "(„07“) oder Instituts („07 ab“).")
                                      .arg(fields.at(0)));
        }
        if (fields.at(1).isEmpty())
            return failure(first, QStringLiteral("Der Name zu „%1“ fehlt.").arg(fields.at(0)));
        const QString key = unitKey(code.at(0), code.value(1));
        const auto known = names.m_names.constFind(key);
        // A repeated code is accepted with the same name and refused with another; otherwise the
        // later row would silently replace the earlier name.
        if (known != names.m_names.cend() && *known != fields.at(1)) {
            return failure(first, QStringLiteral("„%1“ steht schon weiter oben, mit dem Namen "
                                                 "„%2“.")
                                      .arg(fields.at(0), *known));
        }
        names.m_names.insert(key, fields.at(1));
    }
    if (header)
        return failure(1, QStringLiteral("Die Tabelle ist leer; die erste Zeile muss "
                                         "„code,name“ lauten."));
    return names;
}

QString UnitNames::department(const QString &fbnr) const
{
    return m_names.value(unitKey(fbnr));
}

QString UnitNames::institute(const QString &fbnr, const QString &instkenn) const
{
    // Without this check an entry with no institute code would get the department's name, because
    // unitKey() falls back to the department key.
    if (codeKey(instkenn).isEmpty())
        return QString();
    return m_names.value(unitKey(fbnr, instkenn));
}

QString EntrySummary::label() const
{
    return codesLabel(codes[0], codes[1], codes[2], codes[3]);
}

QString EntrySummary::heading() const
{
    const QString title = name.simplified();
    return title.isEmpty() ? label() : label() + QStringLiteral(" – ") + title;
}

QString DepartmentGroup::heading() const
{
    const QString number = code.isEmpty() ? QStringLiteral("(ohne Nummer)") : code;
    return name.isEmpty() ? QStringLiteral("Fachbereich ") + number
                          : QStringLiteral("Fachbereich %1 – %2").arg(number, name);
}

QString entriesText(int count)
{
    return count == 1 ? QStringLiteral("1 Eintrag") : QStringLiteral("%1 Einträge").arg(count);
}

// An unreadable file adds a message to leftOut and the others go on. outcome is appended to, not
// cleared. Summaries and byte positions are sorted together before they are split, because
// m_entries and m_stored must hold the same entry at the same index.
Result<Compilation> Compilation::read(const QStringList &files, const CompileOptions &options,
                                      CompileOutcome &outcome)
{
    Compilation compilation;
    // Each entry with where its bytes lie in the store; sorted together, then parted.
    struct Read
    {
        EntrySummary summary;
        std::pair<qsizetype, qsizetype> stored;
    };
    std::vector<Read> read;
    StringPool pool;
    for (const QString &path : files) {
        QByteArray bytes;
        Result<OpenedFile> opened = readProjectFile(path, &bytes);
        if (!opened) {
            outcome.leftOut.append(opened.error());
            continue;
        }
        if (!opened->encodingWarning.isEmpty())
            outcome.warnings.append(nativePath(path) + QStringLiteral(": ") +
                                    opened->encodingWarning);
        for (const QString &warning : opened->warnings)
            outcome.warnings.append(nativePath(path) + QStringLiteral(": ") + warning);
        // Project files are text and shrink to a third or so at the fastest level: a folder of
        // a thousand entries keeps a few megabytes, less than painting the book takes. In one
        // block, which goes back to the system as a whole when released, before the book's
        // last pass takes the most memory of the run; a thousand small blocks would stay with
        // the heap.
        const QByteArray compressed = qCompress(bytes, 1);
        // The offset is the store's size before this file is added, so this must precede the
        // append. Blocks of 1200 and 900 bytes give {0, 1200} and {1200, 900}; sorting later moves
        // these pairs, not the bytes.
        read.push_back({summarize(path, opened->record, pool),
                        {compilation.m_store.size(), compressed.size()}});
        compilation.m_store += compressed;
    }
    if (read.empty()) {
        return Error{QStringLiteral("Keine der Dateien ließ sich als Projektdatei lesen; es "
                                    "wurde kein Bericht erstellt.")};
    }
    std::stable_sort(read.begin(), read.end(), [](const Read &a, const Read &b) {
        return entryBefore(a.summary, b.summary);
    });
    std::vector<EntrySummary> &entries = compilation.m_entries;
    entries.reserve(read.size());
    compilation.m_stored.reserve(read.size());
    for (Read &r : read) {
        entries.push_back(std::move(r.summary));
        compilation.m_stored.push_back(r.stored);
    }
    read = {};
    outcome.warnings += sameCodesNotice(entries);
    compilation.m_departments = groups(entries, options.names);
    compilation.m_persons = personIndex(entries);
    compilation.m_keywords = keywordIndex(entries);
    outcome.entries = int(entries.size());
    return compilation;
}

// Finds the first department whose end lies beyond the entry: with ends 3, 7 and 9, entry 3
// belongs to the second. The list must not be empty, which holds after a successful read() until
// release().
const DepartmentGroup &Compilation::departmentOf(int entry) const
{
    const auto it = std::upper_bound(
        m_departments.cbegin(), m_departments.cend(), entry,
        [](int e, const DepartmentGroup &department) { return e < department.end; });
    return it != m_departments.cend() ? *it : m_departments.last();
}

// entry must be a valid position in entries(); it isn't checked. Each call unpacks and parses anew
// and caches nothing.
Result<ProjectRecord> Compilation::record(int entry) const
{
    const auto [at, size] = m_stored[size_t(entry)];
    const QByteArray bytes =
        qUncompress(reinterpret_cast<const uchar *>(m_store.constData() + at), size);
    if (bytes.isEmpty()) {
        return Error{QStringLiteral("Für den Eintrag aus „%1“ reicht der Speicher nicht.")
                         .arg(nativePath(m_entries[size_t(entry)].path))};
    }
    return parseProjectFile(bytes).record;
}

// Afterwards record() and departmentOf() must not be called, since both reach into the emptied
// lists.
void Compilation::release()
{
    m_entries = {};
    m_store = QByteArray();
    m_stored = {};
    m_departments = {};
    m_persons = {};
    m_keywords = {};
}

// The separator keeps the parts apart, so a lone surname and the same word as a lone first name
// get different keys.
QString personIndexKey(const QString &surname, const QString &first)
{
    return normalizedName(surname.simplified()) + QChar(0x1f) + normalizedName(first.simplified());
}

QString keywordIndexKey(const QString &keyword)
{
    return keyword.simplified().toCaseFolded();
}

// Blank codes leave no placeholder: 07, blank, cd, 12 becomes "07 cd 12", so a part's position
// doesn't tell which code it is.
QString codesLabel(const QString &fbnr, const QString &instkenn, const QString &abkenn,
                   const QString &laufnr)
{
    QStringList parts;
    for (const QString *code : {&fbnr, &instkenn, &abkenn, &laufnr}) {
        if (!code->trimmed().isEmpty())
            parts.append(code->trimmed());
    }
    return parts.isEmpty() ? QStringLiteral("(ohne Kennung)") : parts.join(u' ');
}

QList<std::pair<QString, QString>> entryFields(const ProjectRecord &r)
{
    const std::pair<QString, const QString *> fields[] = {
        {QStringLiteral("Fachbereich"), &r.fbnr},
        {QStringLiteral("Institut"), &r.instkenn},
        {QStringLiteral("Arbeitsbereich"), &r.abkenn},
        {QStringLiteral("Projektnummer"), &r.laufnr},
        {QStringLiteral("Drittmittelgeber"), &r.drittmittel},
    };
    QList<std::pair<QString, QString>> shown;
    for (const auto &[label, value] : fields) {
        const QString text = value->simplified();
        if (!text.isEmpty())
            shown.append({label, text});
    }
    return shown;
}

// Works run by run so that each piece, and the break put in for a mark, keeps the attributes of
// its run. Text without a mark comes back unchanged.
Description publishedDescription(const Description &description)
{
    static const QString mark = QStringLiteral("<p>");
    if (!description.text().contains(mark, Qt::CaseInsensitive))
        return description;
    Description published;
    // The old length is enough, since each three-character mark becomes a two-character break.
    published.reserve(description.length());
    for (const Run &run : description.runs()) {
        const QStringView text = run.text;
        qsizetype start = 0;
        for (qsizetype at; (at = text.indexOf(mark, start, Qt::CaseInsensitive)) >= 0;) {
            published.append(text.sliced(start, at - start), run.attrs);
            published.append(QStringView(u"\r\n"), run.attrs);
            // At most one line break after the mark is swallowed; a second one stays in the text.
            start = at + mark.size();
            // The mark's own line break is the paragraph break.
            if (text.sliced(start).startsWith(u"\r\n"))
                start += 2;
            else if (text.sliced(start).startsWith(u'\r'))
                start += 1;
        }
        published.append(text.sliced(start), run.attrs);
    }
    return published;
}

// Blank cells are dropped before joining, so a missing part leaves no double blank.
QString scientistLine(const Grid &scientists, int row)
{
    QStringList cells;
    for (int column = 0; column < kScientistColumns; ++column) {
        const QString cell = scientists.cell(column, row).simplified();
        if (!cell.isEmpty())
            cells.append(cell);
    }
    return cells.join(u' ');
}

std::pair<QString, QString> publication(const Grid &publications, int row)
{
    return {publications.cell(0, row).simplified(), publications.cell(1, row).simplified()};
}

} // namespace luve
