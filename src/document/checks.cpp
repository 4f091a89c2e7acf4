// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/checks.h"

#include "markup/entities.h"
#include "markup/htmlentities.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>

namespace luve {

namespace {

const std::array<QString, 4> &scientistColumnNames()
{
    static const std::array<QString, 4> names = {QStringLiteral("Titel"), QStringLiteral("Vorname"),
                                                 QStringLiteral("Nachname"),
                                                 QStringLiteral("Ggf. 2. Titel")};
    return names;
}

const std::array<QString, 2> &publicationColumnNames()
{
    static const std::array<QString, 2> names = {QStringLiteral("Autor(en)"),
                                                 QStringLiteral("Titel, Erscheinungsort, Jahr")};
    return names;
}

// Collects the findings of one rule on one entry.
struct Sink
{
    int entry;
    QLatin1StringView rule;
    Severity severity;
    QList<Finding> &out;

    void add(const CheckPlace &place, const QString &message)
    {
        out.append(Finding{entry, QString(rule), severity, place, message});
    }
};

std::array<std::pair<RecordField, const QString *>, 4> codeFields(const ProjectRecord &r)
{
    return {{{RecordField::fbnr, &r.fbnr},
             {RecordField::instkenn, &r.instkenn},
             {RecordField::abkenn, &r.abkenn},
             {RecordField::laufnr, &r.laufnr}}};
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString byteText(QChar c)
{
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
}

// ---- rules on one entry ----------------------------------------------------------------------

void notProjectFile(const CheckedEntry &entry, Sink &sink)
{
    if (entry.elementCount == 0) {
        sink.add({}, QStringLiteral("Die Datei ist keine Projektdatei von Lumaverbund: sie "
                                    "enthält kein einziges Element einer Projektdatei."));
    }
}

void elementLeftOpen(const CheckedEntry &entry, Sink &sink)
{
    for (const QString &warning : entry.readerWarnings)
        sink.add({}, warning);
}

void otherEncoding(const CheckedEntry &entry, Sink &sink)
{
    if (!entry.encodingWarning.isEmpty())
        sink.add({}, entry.encodingWarning);
}

void codes(const CheckedEntry &entry, Sink &sink)
{
    for (const auto &[field, value] : codeFields(entry.record)) {
        if (value->isEmpty())
            sink.add({field}, QStringLiteral("Die Kennung fehlt."));
    }
}

void codeLength(const CheckedEntry &entry, Sink &sink)
{
    for (const auto &[field, value] : codeFields(entry.record)) {
        if (value->size() > 2) {
            sink.add({field},
                     QStringLiteral("Die Kennung „%1“ ist länger als die zwei Zeichen, die das "
                                    "Feld beim Eintippen annimmt.")
                         .arg(*value));
        }
    }
}

// The Fachbereich and the project number are numbers, the two Kennbuchstaben letters: a code
// of other characters sorts and files wrongly in the report.
void codeForm(const CheckedEntry &entry, Sink &sink)
{
    for (const auto &[field, value] : codeFields(entry.record)) {
        const bool digits = field == RecordField::fbnr || field == RecordField::laufnr;
        const bool wellFormed = std::all_of(value->cbegin(), value->cend(), [digits](QChar c) {
            return digits ? (c >= u'0' && c <= u'9') : c.isLetter();
        });
        if (wellFormed)
            continue;
        sink.add({field},
                 digits
                     ? QStringLiteral("Die Kennung „%1“ besteht nicht nur aus Ziffern.").arg(*value)
                     : QStringLiteral("Die Kennung „%1“ besteht nicht nur aus "
                                      "Buchstaben.")
                           .arg(*value));
    }
}

void fileName(const CheckedEntry &entry, Sink &sink)
{
    if (entry.path.isEmpty())
        return;
    const QString expected = defaultFileName(entry.record);
    const QString actual = QFileInfo(entry.path).fileName();
    if (actual != expected) {
        sink.add({}, QStringLiteral("Der Dateiname „%1“ weicht vom Namen „%2“ ab, den die "
                                    "Kennungen ergeben.")
                         .arg(actual, expected));
    }
}

void projectName(const CheckedEntry &entry, Sink &sink)
{
    if (entry.record.Name.trimmed().isEmpty())
        sink.add({RecordField::Name}, QStringLiteral("Der Projektname fehlt."));
}

// What a complete entry has besides its name: a description, the scientists and keywords. An
// entry may be young enough to have none yet, so their lack is only pointed out.
void incomplete(const CheckedEntry &entry, Sink &sink)
{
    const ProjectRecord &r = entry.record;
    if (r.rtftext.plainText().trimmed().isEmpty())
        sink.add({RecordField::rtftext}, QStringLiteral("Die Projektbeschreibung ist leer."));
    // A row of blanks is a scientist without a surname, which the surname rule names.
    if (!r.wissenschaftler.hasData())
        sink.add({RecordField::wissenschaftler}, QStringLiteral("Es ist kein Wissenschaftler "
                                                                "eingetragen."));
    const bool keyword = std::any_of(r.Register.cbegin(), r.Register.cend(),
                                     [](const QString &line) { return !line.trimmed().isEmpty(); });
    if (!keyword)
        sink.add({RecordField::Register, -1}, QStringLiteral("Es ist kein Stichwort eingetragen."));
}

void scientistSurname(const CheckedEntry &entry, Sink &sink)
{
    const Grid &grid = entry.record.wissenschaftler;
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (!grid.isRowEmpty(row) && grid.cell(2, row).trimmed().isEmpty()) {
            sink.add({RecordField::wissenschaftler, row, 2}, QStringLiteral("Der Nachname fehlt."));
        }
    }
}

void publicationCells(const CheckedEntry &entry, Sink &sink)
{
    const Grid &grid = entry.record.veroeffentlichungen;
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (grid.isRowEmpty(row))
            continue;
        if (grid.cell(0, row).trimmed().isEmpty())
            sink.add({RecordField::veroeffentlichungen, row, 0},
                     QStringLiteral("Die Autoren fehlen."));
        if (grid.cell(1, row).trimmed().isEmpty())
            sink.add({RecordField::veroeffentlichungen, row, 1},
                     QStringLiteral("Der Titel fehlt."));
    }
}

void keywordTwice(const CheckedEntry &entry, Sink &sink)
{
    QHash<QString, int> firstLine;
    const QStringList &lines = entry.record.Register;
    for (int line = 0; line < lines.size(); ++line) {
        const QString keyword = lines.at(line).simplified();
        if (keyword.isEmpty())
            continue;
        const QString key = keyword.toCaseFolded();
        const auto known = firstLine.constFind(key);
        if (known == firstLine.cend()) {
            firstLine.insert(key, line);
            continue;
        }
        sink.add({RecordField::Register, line},
                 QStringLiteral("Das Stichwort „%1“ steht schon in Zeile %2.")
                     .arg(keyword, QString::number(*known + 1)));
    }
}

void undisplayableIn(const QString &text, CheckPlace place, Sink &sink)
{
    qsizetype first = -1;
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isUndisplayable(text.at(i))) {
            if (first < 0)
                first = i;
            ++count;
        }
    }
    if (first < 0)
        return;
    place.position = int(first);
    const QString where =
        QStringLiteral("%1 an Stelle %2").arg(byteText(text.at(first))).arg(first + 1);
    if (count == 1) {
        sink.add(place, QStringLiteral("Enthält ein Zeichen, das kein Programm anzeigen kann "
                                       "(%1).")
                            .arg(where));
    } else {
        sink.add(place, QStringLiteral("Enthält %1 Zeichen, die kein Programm anzeigen kann "
                                       "(das erste: %2).")
                            .arg(count)
                            .arg(where));
    }
}

void undisplayable(const CheckedEntry &entry, Sink &sink)
{
    const ProjectRecord &r = entry.record;
    for (const auto &[field, value] : codeFields(r))
        undisplayableIn(*value, {field}, sink);
    undisplayableIn(r.drittmittel, {RecordField::drittmittel}, sink);
    undisplayableIn(r.Name, {RecordField::Name}, sink);
    undisplayableIn(r.rtftext.plainText(), {RecordField::rtftext}, sink);
    for (int line = 0; line < r.Register.size(); ++line)
        undisplayableIn(r.Register.at(line), {RecordField::Register, line}, sink);
    for (const auto &[field, grid] :
         {std::pair{RecordField::wissenschaftler, &r.wissenschaftler},
          std::pair{RecordField::veroeffentlichungen, &r.veroeffentlichungen}}) {
        for (int row = 1; row < grid->rowCount(); ++row) {
            for (int column = 0; column < grid->columnCount(); ++column)
                undisplayableIn(grid->cell(column, row), {field, row, column}, sink);
        }
    }
}

QString codePoint(char32_t c)
{
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

// What an entity the markup does not know was most likely meant as, for the end of a finding:
// "; gemeint ist wohl „→“ (U+2192)." A Greek letter is named as the description writes it.
QString meantCharacter(QStringView entity)
{
    const QStringView body = entity.sliced(1, entity.size() - 2);
    char32_t c = 0;
    if (body.startsWith(u'#')) {
        const bool hex = body.size() > 1 && (body.at(1) == u'x' || body.at(1) == u'X');
        bool ok = false;
        const uint value = body.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        const bool printable = ok && value >= 0x20 && !(value >= 0x7F && value < 0xA0) &&
                               !(value >= 0xD800 && value < 0xE000) && value <= 0x10FFFF;
        if (!printable)
            return QStringLiteral("; die Nummer steht für kein druckbares Zeichen.");
        c = value;
    } else {
        c = htmlentities::characterFor(body);
        if (c == 0)
            return QStringLiteral("; die Beschreibung kennt kein Zeichen dieses Namens.");
    }
    const QString invisible = htmlentities::invisibleName(c);
    QString meant = invisible.isEmpty()
                        ? QStringLiteral("„%1“ (%2)").arg(QString::fromUcs4(&c, 1), codePoint(c))
                        : QStringLiteral("%1 (%2)").arg(invisible, codePoint(c));
    if (c <= 0xFFFF) {
        if (const auto letter = entities::symbolLetterForUnicode(QChar(char16_t(c)))) {
            if (const auto own = entities::greekEntity(*letter))
                meant += QStringLiteral(", in der Beschreibung „%1“").arg(own->toString());
        }
    }
    return QStringLiteral("; gemeint ist wohl ") + meant + u'.';
}

// Text such as "&nbsp;", "&rarr;" or "&#8594;" that the description's markup turns into no
// character prints as typed. Each spelling is one finding, at the place it first stands. HTML
// has no name of one letter, so "AT&T;" is left alone.
void entityText(const CheckedEntry &entry, Sink &sink)
{
    const QString text = entry.record.rtftext.plainText();
    if (!text.contains(u'&'))
        return;
    static const QRegularExpression pattern(
        QStringLiteral("&(?:[A-Za-z][A-Za-z0-9]{1,31}|#[0-9]{1,8}|#[xX][0-9A-Fa-f]{1,6});"));
    struct Seen
    {
        QString entity;
        qsizetype first;
        int count;
    };
    QList<Seen> seen;
    QHash<QString, qsizetype> index;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString found = match.captured(0);
        if (entities::meaningOfEntity(QStringView(found)).character != 0)
            continue; // the markup's own, typed in the window and read as such next time
        const auto known = index.constFind(found);
        if (known != index.cend()) {
            ++seen[*known].count;
            continue;
        }
        index.insert(found, seen.size());
        seen.append({found, match.capturedStart(0), 1});
    }
    for (const Seen &s : std::as_const(seen)) {
        const QString prints =
            s.count == 1
                ? QStringLiteral("„%1“ wird gedruckt, wie es dasteht").arg(s.entity)
                : QStringLiteral("„%1“ steht %2-mal im Text und wird gedruckt, wie es dasteht")
                      .arg(s.entity, QString::number(s.count));
        sink.add({RecordField::rtftext, 0, -1, int(s.first)}, prints + meantCharacter(s.entity));
    }
}

// ---- rules across entries --------------------------------------------------------------------

// How many other files a finding names before it only counts the rest: codes or a person that
// every entry of the folder shares must not make each of their findings a page long.
constexpr int kNamedFiles = 3;

// The files of the entries in a group other than self, the first few by name. distinct holds
// each entry once, in the order of the entries.
QString otherFiles(std::span<const EntryKeys> entries, const QList<int> &distinct, int self)
{
    QStringList names;
    int others = 0;
    for (int i : distinct) {
        if (i == self)
            continue;
        if (others++ < kNamedFiles)
            names.append(nativePath(entries[size_t(i)].path));
    }
    QString text = names.join(QStringLiteral(", "));
    if (others > kNamedFiles)
        text += QStringLiteral(" und %1 weitere").arg(others - kNamedFiles);
    return text;
}

// A place in the grids of one entry, and the key it is compared by.
struct KeyedRow
{
    int entry;
    int row;
    QString spelling; // what the row says, for the person rules
    QString variant;  // rows of a group with different variants are spelt differently
};

// Groups rows by key, each group's rows in the order of the entries.
using Groups = QHash<QString, QList<KeyedRow>>;

QList<int> distinctEntries(const QList<KeyedRow> &rows)
{
    QList<int> distinct;
    for (const KeyedRow &r : rows) {
        if (distinct.isEmpty() || distinct.last() != r.entry)
            distinct.append(r.entry);
    }
    return distinct;
}

// Findings of the rules across entries come group by group; the report wants them by entry
// and row.
void sortByPlace(QList<Finding> &out, qsizetype from)
{
    std::stable_sort(out.begin() + from, out.end(), [](const Finding &a, const Finding &b) {
        return a.entry != b.entry ? a.entry < b.entry : a.place.row < b.place.row;
    });
}

void sameCodes(std::span<const EntryKeys> entries, QList<Finding> &out, QLatin1StringView rule,
               Severity severity)
{
    const qsizetype from = out.size();
    Groups groups;
    for (int i = 0; i < int(entries.size()); ++i) {
        const EntryKeys &e = entries[size_t(i)];
        if (e.codes[0].isEmpty() && e.codes[1].isEmpty() && e.codes[2].isEmpty() &&
            e.codes[3].isEmpty())
            continue; // already a finding of its own
        groups[codesKey(e.codes[0], e.codes[1], e.codes[2], e.codes[3])].append({i, 0, {}, {}});
    }
    for (const QList<KeyedRow> &rows : std::as_const(groups)) {
        const QList<int> distinct = distinctEntries(rows);
        if (distinct.size() < 2)
            continue;
        for (int i : distinct) {
            const EntryKeys &e = entries[size_t(i)];
            const QString codes =
                QStringList{e.codes[0], e.codes[1], e.codes[2], e.codes[3]}.join(u' ');
            Sink sink{i, rule, severity, out};
            sink.add({}, QStringLiteral("Dieselben Kennungen „%1“ hat auch: %2.")
                             .arg(codes, otherFiles(entries, distinct, i)));
        }
    }
    sortByPlace(out, from);
}

void samePublication(std::span<const EntryKeys> entries, QList<Finding> &out,
                     QLatin1StringView rule, Severity severity)
{
    const qsizetype from = out.size();
    Groups groups;
    for (int i = 0; i < int(entries.size()); ++i) {
        const QList<QStringList> &rows = entries[size_t(i)].publications;
        for (int r = 0; r < rows.size(); ++r) {
            const QString title = normalizedText(rows.at(r).value(1));
            if (title.isEmpty())
                continue;
            groups[normalizedText(rows.at(r).value(0)) + QChar(0x1f) + title].append(
                {i, r + 1, {}, {}});
        }
    }
    // One finding a publication, under the first entry that lists it: a paper of ten projects
    // is one thing to look at, not ten.
    for (const QList<KeyedRow> &rows : std::as_const(groups)) {
        const QList<int> distinct = distinctEntries(rows);
        if (distinct.size() < 2)
            continue;
        const KeyedRow &first = rows.first();
        QStringList others;
        for (int i : distinct) {
            if (i != first.entry)
                others.append(nativePath(entries[size_t(i)].path));
        }
        Sink sink{first.entry, rule, severity, out};
        sink.add({RecordField::veroeffentlichungen, first.row},
                 QStringLiteral("Dieselbe Veröffentlichung steht auch in: %1.")
                     .arg(others.join(QStringLiteral(", "))));
    }
    sortByPlace(out, from);
}

QString personSpelling(const QStringList &row)
{
    return (row.value(1).simplified() + u' ' + row.value(2).simplified()).trimmed();
}

// Tells each scientist's row of a group that other spellings of the person exist. A spelling
// counts as other when its variant key differs; message gets the row's own spelling and the
// others, each with the first file that has it.
void tellVariants(std::span<const EntryKeys> entries, const Groups &groups, QLatin1StringView rule,
                  Severity severity, const QString &message, QList<Finding> &out)
{
    for (const QList<KeyedRow> &rows : groups) {
        // Each variant once, with its first spelling and the file that has it.
        QStringList variants;
        QStringList spellings;
        QList<int> firstEntry;
        for (const KeyedRow &r : rows) {
            if (!variants.contains(r.variant)) {
                variants.append(r.variant);
                spellings.append(r.spelling);
                firstEntry.append(r.entry);
            }
            if (variants.size() > kNamedFiles + 1)
                break; // enough to name
        }
        if (variants.size() < 2)
            continue;
        for (const KeyedRow &r : rows) {
            QStringList others;
            for (int v = 0; v < variants.size() && others.size() < kNamedFiles; ++v) {
                if (variants.at(v) != r.variant) {
                    others.append(QStringLiteral("„%1“ (%2)")
                                      .arg(spellings.at(v),
                                           nativePath(entries[size_t(firstEntry.at(v))].path)));
                }
            }
            Sink sink{r.entry, rule, severity, out};
            sink.add({RecordField::wissenschaftler, r.row},
                     message.arg(r.spelling, others.join(QStringLiteral(", "))));
        }
    }
}

// One person written in several ways that fold to the same name: "Müller" and "Mueller",
// with or without a title.
void personVariants(std::span<const EntryKeys> entries, QList<Finding> &out, QLatin1StringView rule,
                    Severity severity)
{
    const qsizetype from = out.size();
    Groups groups;
    for (int i = 0; i < int(entries.size()); ++i) {
        const QList<QStringList> &rows = entries[size_t(i)].scientists;
        for (int r = 0; r < rows.size(); ++r) {
            const QString surname = normalizedName(rows.at(r).value(2));
            if (surname.isEmpty())
                continue;
            const QString spelling = personSpelling(rows.at(r));
            groups[normalizedName(rows.at(r).value(1)) + QChar(0x1f) + surname].append(
                {i, r + 1, spelling, spelling});
        }
    }
    tellVariants(entries, groups, rule, severity,
                 QStringLiteral("„%1“ ist wohl dieselbe Person wie %2."), out);
    sortByPlace(out, from);
}

// Surnames that differ but sound alike, under the same first name: "Hans Meier" and "Hans
// Meyer" may be one person misspelt. Names that fold to the same spelling are the rule above.
void soundAlike(std::span<const EntryKeys> entries, QList<Finding> &out, QLatin1StringView rule,
                Severity severity)
{
    const qsizetype from = out.size();
    Groups groups;
    for (int i = 0; i < int(entries.size()); ++i) {
        const QList<QStringList> &rows = entries[size_t(i)].scientists;
        for (int r = 0; r < rows.size(); ++r) {
            const QString first = normalizedName(rows.at(r).value(1));
            const QString surname = normalizedName(rows.at(r).value(2));
            const QString sound = koelnerPhonetik(surname);
            if (first.isEmpty() || sound.isEmpty())
                continue;
            groups[first + QChar(0x1f) + sound].append(
                {i, r + 1, personSpelling(rows.at(r)), surname});
        }
    }
    tellVariants(entries, groups, rule, severity,
                 QStringLiteral("„%1“ ist eine mögliche Schreibvariante von %2."), out);
    sortByPlace(out, from);
}

// ---- the rule table --------------------------------------------------------------------------

using SingleRule = void (*)(const CheckedEntry &, Sink &);
using AcrossRule = void (*)(std::span<const EntryKeys>, QList<Finding> &, QLatin1StringView,
                            Severity);

struct Rule
{
    QLatin1StringView key;
    Severity severity;
    SingleRule single = nullptr; // exactly one of single and across is set
    AcrossRule across = nullptr;
    bool endsCheck = false; // a finding leaves the later single-file rules nothing to look at
};

// Fehler: the entry can't go into a report as it stands (it isn't one, part of it is lost, it
// can't be told from another, it has no name). Warnung: a slip that would print. Hinweis: what
// may well be right, such as a paper of two projects or an entry that has no keywords yet.
const auto kRules = std::to_array<Rule>({
    {QLatin1StringView("keine-projektdatei"), Severity::Error, notProjectFile, nullptr, true},
    {QLatin1StringView("element-offen"), Severity::Error, elementLeftOpen},
    {QLatin1StringView("kodierung"), Severity::Warning, otherEncoding},
    {QLatin1StringView("kennung"), Severity::Error, codes},
    {QLatin1StringView("kennung-laenge"), Severity::Warning, codeLength},
    {QLatin1StringView("kennung-form"), Severity::Warning, codeForm},
    {QLatin1StringView("dateiname"), Severity::Warning, fileName},
    {QLatin1StringView("projektname"), Severity::Error, projectName},
    {QLatin1StringView("unvollstaendig"), Severity::Hint, incomplete},
    {QLatin1StringView("stichwort-doppelt"), Severity::Warning, keywordTwice},
    {QLatin1StringView("nachname"), Severity::Warning, scientistSurname},
    {QLatin1StringView("veroeffentlichung"), Severity::Warning, publicationCells},
    {QLatin1StringView("zeichen"), Severity::Warning, undisplayable},
    {QLatin1StringView("zeichenangabe"), Severity::Warning, entityText},
    {QLatin1StringView("kennungen-doppelt"), Severity::Error, nullptr, sameCodes},
    {QLatin1StringView("veroeffentlichung-doppelt"), Severity::Hint, nullptr, samePublication},
    {QLatin1StringView("person-varianten"), Severity::Warning, nullptr, personVariants},
    {QLatin1StringView("schreibvariante"), Severity::Hint, nullptr, soundAlike},
});

// Words that are a title wherever they stand.
const QSet<QString> &titleWords()
{
    static const QSet<QString> words = {
        QStringLiteral("prof"), QStringLiteral("dr"),  QStringLiteral("dipl"),
        QStringLiteral("pd"),   QStringLiteral("apl"), QStringLiteral("priv"),
        QStringLiteral("univ"), QStringLiteral("msc"), QStringLiteral("bsc"),
        QStringLiteral("mag"),
    };
    return words;
}

// The rest of a degree after a title ("Dr. rer. nat.", "Dipl.-Ing.", "Prof. em."). Alone, or
// without their point, several of them are names.
const QSet<QString> &degreeWords()
{
    static const QSet<QString> words = {
        QStringLiteral("ing"),   QStringLiteral("rer"),   QStringLiteral("nat"),
        QStringLiteral("med"),   QStringLiteral("phil"),  QStringLiteral("habil"),
        QStringLiteral("jur"),   QStringLiteral("oec"),   QStringLiteral("pol"),
        QStringLiteral("mult"),  QStringLiteral("doz"),   QStringLiteral("vet"),
        QStringLiteral("dent"),  QStringLiteral("techn"), QStringLiteral("phys"),
        QStringLiteral("chem"),  QStringLiteral("inf"),   QStringLiteral("math"),
        QStringLiteral("paed"),  QStringLiteral("sc"),    QStringLiteral("em"),
        QStringLiteral("theol"), QStringLiteral("agr"),   QStringLiteral("soc"),
        QStringLiteral("pharm"), QStringLiteral("troph"), QStringLiteral("biol"),
        QStringLiteral("psych"), QStringLiteral("publ"),
    };
    return words;
}

// The folding of normalizedText for one character, appended to out.
void foldInto(QString &out, QChar c)
{
    switch (c.unicode()) {
    case u'ä':
        out += QStringLiteral("ae");
        break;
    case u'ö':
        out += QStringLiteral("oe");
        break;
    case u'ü':
        out += QStringLiteral("ue");
        break;
    case u'ß':
        out += QStringLiteral("ss");
        break;
    default:
        out += c.isLetterOrNumber() ? c : QChar(u' ');
        break;
    }
}

} // namespace

QString severityLabel(Severity severity)
{
    switch (severity) {
    case Severity::Error:
        return QStringLiteral("Fehler");
    case Severity::Warning:
        return QStringLiteral("Warnung");
    case Severity::Hint:
        return QStringLiteral("Hinweis");
    }
    return {};
}

void sortFindings(QList<Finding> &findings)
{
    std::stable_sort(findings.begin(), findings.end(), [](const Finding &a, const Finding &b) {
        return a.entry != b.entry ? a.entry < b.entry : a.severity < b.severity;
    });
}

QString severityCounts(const QList<Finding> &findings)
{
    int counts[3] = {};
    for (const Finding &f : findings)
        ++counts[int(f.severity)];
    static const std::array<std::pair<QString, QString>, 3> names = {{
        {QStringLiteral("Fehler"), QStringLiteral("Fehler")},
        {QStringLiteral("Warnung"), QStringLiteral("Warnungen")},
        {QStringLiteral("Hinweis"), QStringLiteral("Hinweise")},
    }};
    QStringList parts;
    for (size_t w = 0; w < names.size(); ++w) {
        if (counts[w] > 0) {
            parts.append(QString::number(counts[w]) + u' ' +
                         (counts[w] == 1 ? names[w].first : names[w].second));
        }
    }
    return parts.join(QStringLiteral(", "));
}

bool needsMending(const QList<Finding> &findings)
{
    return std::any_of(findings.cbegin(), findings.cend(),
                       [](const Finding &f) { return f.severity != Severity::Hint; });
}

Severity ruleSeverity(const QString &key)
{
    for (const Rule &rule : kRules) {
        if (rule.key == key)
            return rule.severity;
    }
    return Severity::Warning;
}

QString placeLabel(const CheckPlace &place)
{
    if (!place.field)
        return QStringLiteral("Datei");
    switch (*place.field) {
    case RecordField::fbnr:
    case RecordField::instkenn:
    case RecordField::abkenn:
    case RecordField::laufnr:
    case RecordField::drittmittel:
    case RecordField::Name:
    case RecordField::rtftext:
        return fieldLabel(*place.field);
    case RecordField::Register:
        if (place.row < 0)
            return QStringLiteral("Sachregister");
        return QStringLiteral("Sachregister, Zeile %1").arg(place.row + 1);
    case RecordField::wissenschaftler: {
        if (place.row < 1)
            return QStringLiteral("Wissenschaftler");
        QString label = QStringLiteral("Wissenschaftler, Zeile %1").arg(place.row);
        if (place.column >= 0 && place.column < 4)
            label += QStringLiteral(", ") + scientistColumnNames()[size_t(place.column)];
        return label;
    }
    case RecordField::veroeffentlichungen: {
        if (place.row < 1)
            return QStringLiteral("Veröffentlichungen");
        QString label = QStringLiteral("Veröffentlichungen, Zeile %1").arg(place.row);
        if (place.column >= 0 && place.column < 2)
            label += QStringLiteral(", ") + publicationColumnNames()[size_t(place.column)];
        return label;
    }
    }
    return {};
}

EntryKeys entryKeys(const CheckedEntry &entry)
{
    EntryKeys keys;
    keys.path = entry.path;
    const ProjectRecord &r = entry.record;
    keys.codes[0] = r.fbnr;
    keys.codes[1] = r.instkenn;
    keys.codes[2] = r.abkenn;
    keys.codes[3] = r.laufnr;
    // Rows keep their numbers: the grids of an opened file have no gaps, and a window's grid
    // keeps empty rows in place so that a finding still names its row.
    for (int row = 1; row < r.wissenschaftler.rowCount(); ++row)
        keys.scientists.append(r.wissenschaftler.row(row));
    for (int row = 1; row < r.veroeffentlichungen.rowCount(); ++row)
        keys.publications.append(r.veroeffentlichungen.row(row));
    return keys;
}

QList<Finding> checkEntry(const CheckedEntry &entry, int index)
{
    QList<Finding> findings;
    for (const Rule &rule : kRules) {
        if (!rule.single)
            continue;
        const qsizetype before = findings.size();
        Sink sink{index, rule.key, rule.severity, findings};
        rule.single(entry, sink);
        if (rule.endsCheck && findings.size() > before)
            break;
    }
    sortFindings(findings);
    return findings;
}

QList<Finding> checkAcross(std::span<const EntryKeys> entries)
{
    QList<Finding> findings;
    for (const Rule &rule : kRules) {
        if (rule.across)
            rule.across(entries, findings, rule.key, rule.severity);
    }
    return findings;
}

QStringList checkRuleKeys()
{
    QStringList keys;
    for (const Rule &rule : kRules)
        keys.append(QString(rule.key));
    return keys;
}

QString normalizedText(const QString &text)
{
    QString folded;
    folded.reserve(text.size() + 8);
    for (QChar c : text.toLower())
        foldInto(folded, c);
    return folded.simplified();
}

QString normalizedName(const QString &text)
{
    // "h.c." would otherwise leave two lone letters that could be initials.
    QString withoutHc = text.toLower();
    withoutHc.remove(QStringLiteral("h.c."));
    // Words as normalizedText makes them, each with whether a point follows it.
    QStringList kept;
    bool inTitle = false;
    qsizetype i = 0;
    while (i < withoutHc.size()) {
        if (!withoutHc.at(i).isLetterOrNumber()) {
            ++i;
            continue;
        }
        QString word;
        while (i < withoutHc.size() && withoutHc.at(i).isLetterOrNumber())
            foldInto(word, withoutHc.at(i++));
        const bool abbreviated = i < withoutHc.size() && withoutHc.at(i) == u'.';
        if (titleWords().contains(word) ||
            (inTitle && abbreviated && degreeWords().contains(word))) {
            inTitle = true;
            continue;
        }
        inTitle = false;
        kept.append(word);
    }
    return kept.join(u' ');
}

QString koelnerPhonetik(const QString &text)
{
    // Letters only, upper case, umlauts and ß as their base letters.
    QString letters;
    for (QChar c : text.toUpper()) {
        switch (c.unicode()) {
        case u'Ä':
            letters += u'A';
            break;
        case u'Ö':
            letters += u'O';
            break;
        case u'Ü':
            letters += u'U';
            break;
        case u'ß':
        case u'ẞ':
            letters += u'S';
            break;
        default:
            if (c >= u'A' && c <= u'Z')
                letters += c;
            break;
        }
    }
    auto in = [](QChar c, const char *set) {
        return c.unicode() != 0 && std::strchr(set, char(c.unicode())) != nullptr;
    };
    QString digits;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        const QChar c = letters.at(i);
        const QChar before = i > 0 ? letters.at(i - 1) : QChar();
        const QChar after = i + 1 < letters.size() ? letters.at(i + 1) : QChar();
        switch (c.unicode()) {
        case u'A':
        case u'E':
        case u'I':
        case u'J':
        case u'O':
        case u'U':
        case u'Y':
            digits += u'0';
            break;
        case u'H':
            break;
        case u'B':
            digits += u'1';
            break;
        case u'P':
            digits += after == u'H' ? u'3' : u'1';
            break;
        case u'D':
        case u'T':
            digits += in(after, "CSZ") ? u'8' : u'2';
            break;
        case u'F':
        case u'V':
        case u'W':
            digits += u'3';
            break;
        case u'G':
        case u'K':
        case u'Q':
            digits += u'4';
            break;
        case u'C':
            if (i == 0)
                digits += in(after, "AHKLOQRUX") ? u'4' : u'8';
            else
                digits += in(after, "AHKOQUX") && !in(before, "SZ") ? u'4' : u'8';
            break;
        case u'X':
            digits += in(before, "CKQ") ? QStringLiteral("8") : QStringLiteral("48");
            break;
        case u'L':
            digits += u'5';
            break;
        case u'M':
        case u'N':
            digits += u'6';
            break;
        case u'R':
            digits += u'7';
            break;
        case u'S':
        case u'Z':
            digits += u'8';
            break;
        default:
            break;
        }
    }
    // Repeated digits count once; vowels only at the start.
    QString code;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const QChar d = digits.at(i);
        if (i > 0 && d == digits.at(i - 1))
            continue;
        if (d == u'0' && i > 0)
            continue;
        code += d;
    }
    return code;
}

bool isUndisplayable(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'\t' || u == u'\r' || u == u'\n')
        return false;
    return u < 0x20 || u == 0x7f || u == 0x81 || u == 0x8d || u == 0x8f || u == 0x90 || u == 0x9d;
}

} // namespace luve
