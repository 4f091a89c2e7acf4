#include "document/checks.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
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
    QList<Finding> &out;

    void add(const CheckPlace &place, const QString &message)
    {
        out.append(Finding{entry, QString(rule), place, message});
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
        if (value->isEmpty()) {
            sink.add({field}, QStringLiteral("Die Kennung fehlt."));
        } else if (value->size() > 2) {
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

void nameAndDescription(const CheckedEntry &entry, Sink &sink)
{
    if (entry.record.Name.trimmed().isEmpty())
        sink.add({RecordField::Name}, QStringLiteral("Der Projektname fehlt."));
    if (entry.record.rtftext.plainText().trimmed().isEmpty())
        sink.add({RecordField::rtftext}, QStringLiteral("Die Projektbeschreibung ist leer."));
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

// ---- rules across entries --------------------------------------------------------------------

// How many other files a finding names before it only counts the rest: a publication that
// every entry of the folder lists must not make each finding a page long.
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

void sameCodes(std::span<const EntryKeys> entries, QList<Finding> &out, QLatin1StringView rule)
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
            Sink sink{i, rule, out};
            sink.add({}, QStringLiteral("Dieselben Kennungen „%1“ hat auch: %2.")
                             .arg(codes, otherFiles(entries, distinct, i)));
        }
    }
    sortByPlace(out, from);
}

void samePublication(std::span<const EntryKeys> entries, QList<Finding> &out,
                     QLatin1StringView rule)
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
    for (const QList<KeyedRow> &rows : std::as_const(groups)) {
        const QList<int> distinct = distinctEntries(rows);
        if (distinct.size() < 2)
            continue;
        for (const KeyedRow &r : rows) {
            Sink sink{r.entry, rule, out};
            sink.add({RecordField::veroeffentlichungen, r.row},
                     QStringLiteral("Dieselbe Veröffentlichung steht auch in: %1.")
                         .arg(otherFiles(entries, distinct, r.entry)));
        }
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
                  const QString &message, QList<Finding> &out)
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
            Sink sink{r.entry, rule, out};
            sink.add({RecordField::wissenschaftler, r.row},
                     message.arg(r.spelling, others.join(QStringLiteral(", "))));
        }
    }
}

// One person written in several ways that fold to the same name: "Müller" and "Mueller",
// with or without a title.
void personVariants(std::span<const EntryKeys> entries, QList<Finding> &out, QLatin1StringView rule)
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
    tellVariants(entries, groups, rule, QStringLiteral("„%1“ ist wohl dieselbe Person wie %2."),
                 out);
    sortByPlace(out, from);
}

// Surnames that differ but sound alike, under the same first name: "Hans Meier" and "Hans
// Meyer" may be one person misspelt. Names that fold to the same spelling are the rule above.
void soundAlike(std::span<const EntryKeys> entries, QList<Finding> &out, QLatin1StringView rule)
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
    tellVariants(entries, groups, rule,
                 QStringLiteral("„%1“ ist eine mögliche Schreibvariante von %2."), out);
    sortByPlace(out, from);
}

// ---- the rule table --------------------------------------------------------------------------

using SingleRule = void (*)(const CheckedEntry &, Sink &);
using AcrossRule = void (*)(std::span<const EntryKeys>, QList<Finding> &, QLatin1StringView);

struct Rule
{
    QLatin1StringView key;
    SingleRule single = nullptr; // exactly one of single and across is set
    AcrossRule across = nullptr;
    bool endsCheck = false; // a finding leaves the later single-file rules nothing to look at
};

const std::array<Rule, 16> kRules = {{
    {QLatin1StringView("keine-projektdatei"), notProjectFile, nullptr, true},
    {QLatin1StringView("element-offen"), elementLeftOpen},
    {QLatin1StringView("kodierung"), otherEncoding},
    {QLatin1StringView("kennung"), codes},
    {QLatin1StringView("kennung-form"), codeForm},
    {QLatin1StringView("dateiname"), fileName},
    {QLatin1StringView("name-beschreibung"), nameAndDescription},
    {QLatin1StringView("stichwort-doppelt"), keywordTwice},
    {QLatin1StringView("nachname"), scientistSurname},
    {QLatin1StringView("veroeffentlichung"), publicationCells},
    {QLatin1StringView("zeichen"), undisplayable},
    {QLatin1StringView("kennungen-doppelt"), nullptr, sameCodes},
    {QLatin1StringView("veroeffentlichung-doppelt"), nullptr, samePublication},
    {QLatin1StringView("person-varianten"), nullptr, personVariants},
    {QLatin1StringView("schreibvariante"), nullptr, soundAlike},
}};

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
        return QStringLiteral("Sachregister, Zeile %1").arg(place.row + 1);
    case RecordField::wissenschaftler: {
        QString label = QStringLiteral("Wissenschaftler, Zeile %1").arg(place.row);
        if (place.column >= 0 && place.column < 4)
            label += QStringLiteral(", ") + scientistColumnNames()[size_t(place.column)];
        return label;
    }
    case RecordField::veroeffentlichungen: {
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
        Sink sink{index, rule.key, findings};
        rule.single(entry, sink);
        if (rule.endsCheck && findings.size() > before)
            break;
    }
    return findings;
}

QList<Finding> checkAcross(std::span<const EntryKeys> entries)
{
    QList<Finding> findings;
    for (const Rule &rule : kRules) {
        if (rule.across)
            rule.across(entries, findings, rule.key);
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
