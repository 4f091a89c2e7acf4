// SPDX-License-Identifier: GPL-3.0-or-later
// BibTeX and BibLaTeX. Debian's btparse was considered: it keeps its macro table in global
// state shared by every file, reports errors in English on stderr, and leaves crossref, TeX
// accents and BibLaTeX's fields to its caller, which is most of the work; the scanner it
// would spare is the small part below.

#include "references/limits.h"
#include "references/readers.h"
#include "references/textex.h"

#include <QHash>
#include <QSet>

namespace luve {

namespace {

struct RawEntry
{
    QString type; // lower case
    QString key;
    QHash<QString, QString> fields; // lower-case name → value with its inner braces
};

// The entry types of BibTeX and BibLaTeX. An "@" followed by one of these, a bracket and a key
// ended by a comma (or the bracket's end) starts an entry; so does any word followed by a
// field ("name ="). Anything else is text between entries, which BibTeX skips: "Vortrag @DPG
// (Berlin 2020)" or "siehe @book (S. 5)" in a note stays text.
bool isEntryType(const QString &type)
{
    static const QSet<QString> types = {
        QStringLiteral("article"),
        QStringLiteral("book"),
        QStringLiteral("mvbook"),
        QStringLiteral("inbook"),
        QStringLiteral("bookinbook"),
        QStringLiteral("suppbook"),
        QStringLiteral("booklet"),
        QStringLiteral("collection"),
        QStringLiteral("mvcollection"),
        QStringLiteral("incollection"),
        QStringLiteral("suppcollection"),
        QStringLiteral("dataset"),
        QStringLiteral("manual"),
        QStringLiteral("misc"),
        QStringLiteral("online"),
        QStringLiteral("electronic"),
        QStringLiteral("www"),
        QStringLiteral("patent"),
        QStringLiteral("periodical"),
        QStringLiteral("suppperiodical"),
        QStringLiteral("proceedings"),
        QStringLiteral("mvproceedings"),
        QStringLiteral("inproceedings"),
        QStringLiteral("conference"),
        QStringLiteral("reference"),
        QStringLiteral("mvreference"),
        QStringLiteral("inreference"),
        QStringLiteral("report"),
        QStringLiteral("techreport"),
        QStringLiteral("software"),
        QStringLiteral("thesis"),
        QStringLiteral("mastersthesis"),
        QStringLiteral("phdthesis"),
        QStringLiteral("unpublished"),
        QStringLiteral("standard"),
        QStringLiteral("set"),
        QStringLiteral("xdata"),
    };
    return types.contains(type);
}

// Reads the entries of a BibTeX text in one pass, with the limits of references/limits.h:
// every step moves forward, braces are counted rather than followed, and what @string
// abbreviations put in is counted against the file's length.
class Scanner
{
public:
    explicit Scanner(QStringView text)
        : m_text(text), m_expansionBudget(referencelimits::expansionBudget(text.size()))
    {
        // BibTeX's month macros, so that "month = jan" reads without a complaint.
        static const char16_t *const months[] = {u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                                 u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};
        for (int m = 0; m < 12; ++m)
            m_macros.insert(QString::fromUtf16(months[m]), QString::number(m + 1));
    }

    Result<QList<RawEntry>> run()
    {
        QList<RawEntry> entries;
        while (true) {
            const qsizetype at = m_text.indexOf(u'@', m_pos);
            if (at < 0)
                break;
            m_pos = at + 1;
            skipBlanks();
            const QString type = identifier().toLower();
            skipBlanks();
            if (!startsEntry(type))
                continue; // an "@" in the text between entries, such as an address
            const qsizetype start = at;
            const QChar closer = peek() == u'{' ? u'}' : u')';
            ++m_pos;
            if (type == u"comment" || type == u"preamble") {
                Result<void> skipped = skipGroup(closer, start, type);
                if (!skipped)
                    return Error{skipped.error()};
                continue;
            }
            if (type == u"string") {
                Result<void> defined = assignments(nullptr, closer, start);
                if (!defined)
                    return Error{defined.error()};
                continue;
            }
            RawEntry entry;
            entry.type = type;
            Result<void> key = readKey(entry, closer, start);
            if (!key)
                return Error{key.error()};
            if (peek() == u',') {
                ++m_pos;
                Result<void> read = assignments(&entry, closer, start);
                if (!read)
                    return Error{read.error()};
            } else {
                ++m_pos; // "@misc{key}": the entry ends with its key
            }
            entries.append(std::move(entry));
        }
        return entries;
    }

    // Whether an entry starts anywhere, by the rule run() follows.
    bool hasEntry()
    {
        while (true) {
            const qsizetype at = m_text.indexOf(u'@', m_pos);
            if (at < 0)
                return false;
            m_pos = at + 1;
            skipBlanks();
            const QString type = identifier().toLower();
            skipBlanks();
            if (startsEntry(type))
                return true;
        }
    }

private:
    QChar peek() const { return m_pos < m_text.size() ? m_text.at(m_pos) : QChar(); }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    QString identifier()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c.isSpace() || c == u'=' || c == u',' || c == u'{' || c == u'}' || c == u'(' ||
                c == u')' || c == u'#' || c == u'"' || c == u'@')
                break;
            ++m_pos;
        }
        return m_text.mid(start, m_pos - start).toString();
    }

    static bool endsKey(QChar c)
    {
        return c.isSpace() || c == u',' || c == u'=' || c == u'{' || c == u'}' || c == u'(' ||
               c == u')' || c == u'"' || c == u'#' || c == u'@';
    }

    // Whether the type read and what follows at m_pos start an entry (see isEntryType).
    bool startsEntry(const QString &type) const
    {
        if (type.isEmpty() || (peek() != u'{' && peek() != u'('))
            return false;
        if (type == u"comment" || type == u"preamble" || type == u"string")
            return true;
        return fieldFollows() || (isEntryType(type) && keyFollows());
    }

    // Whether a key ended by a comma or the closing bracket follows the bracket at m_pos.
    bool keyFollows() const
    {
        const QChar closer = peek() == u'{' ? u'}' : u')';
        qsizetype i = m_pos + 1;
        while (i < m_text.size() && m_text.at(i).isSpace())
            ++i;
        while (i < m_text.size() && !endsKey(m_text.at(i)))
            ++i;
        while (i < m_text.size() && m_text.at(i).isSpace())
            ++i;
        return i < m_text.size() && (m_text.at(i) == u',' || m_text.at(i) == closer);
    }

    // Whether a field ("name =") comes before anything that can't stand in a key, from the
    // bracket at m_pos on. Stops at the next "@" at the latest, so that the looks ahead of
    // all "@" together read the text once.
    bool fieldFollows() const
    {
        for (qsizetype i = m_pos + 1; i < m_text.size(); ++i) {
            switch (m_text.at(i).unicode()) {
            case u'=':
                return true;
            case u'{':
            case u'}':
            case u'(':
            case u')':
            case u'"':
            case u'#':
            case u'@':
                return false;
            default:
                break;
            }
        }
        return false;
    }

    int lineAt(qsizetype position) const
    {
        return int(m_text.first(qMin(position, m_text.size())).count(u'\n')) + 1;
    }

    // The messages put the file's own text (a type, a key) in with one arg(), since a "%1" in
    // it would be filled in by a later one.
    Error unclosed(qsizetype start, const QString &type) const
    {
        return Error{QStringLiteral("Der BibTeX-Eintrag „@%1“ in Zeile %2 ist nicht geschlossen "
                                    "(eine Klammer fehlt).")
                         .arg(type, QString::number(lineAt(start)))};
    }

    Error unclosedBrace(qsizetype start, const QString &type, qsizetype brace) const
    {
        return Error{QStringLiteral("Der BibTeX-Eintrag „@%1“ in Zeile %2 ist nicht geschlossen: "
                                    "Die Klammer „%3“ in Zeile %4 wird nie geschlossen.")
                         .arg(type, QString::number(lineAt(start)), m_text.at(brace),
                              QString::number(lineAt(brace)))};
    }

    Error tooDeep(qsizetype at) const
    {
        return Error{QStringLiteral("In Zeile %1 stehen mehr als %2 Klammern ineinander; so tief "
                                    "verschachtelt ist keine Literaturangabe.")
                         .arg(lineAt(at))
                         .arg(referencelimits::kMaxNesting)};
    }

    Error tooLong(qsizetype at, const QString &type) const
    {
        return Error{QStringLiteral("In Zeile %1 wird ein Wert des BibTeX-Eintrags „@%2“ länger "
                                    "als 1 MB; so lang ist keine Literaturangabe.")
                         .arg(QString::number(lineAt(at)), type)};
    }

    Error tooMuchExpansion(qsizetype at) const
    {
        return Error{QStringLiteral("In Zeile %1 ergeben die Abkürzungen (@string) zusammen mehr "
                                    "als %2-mal so viel Text, wie die Datei enthält; so viel "
                                    "ergibt keine Literaturdatei.")
                         .arg(lineAt(at))
                         .arg(referencelimits::kExpansionFactor)};
    }

    // The bracket of @comment or @preamble and what it holds.
    Result<void> skipGroup(QChar closer, qsizetype start, const QString &type)
    {
        int depth = 0;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c == u'{') {
                if (++depth >= referencelimits::kMaxNesting)
                    return tooDeep(m_pos - 1);
            } else if (c == u'}' && depth > 0) {
                --depth;
            } else if (c == closer && depth == 0) {
                return {};
            }
        }
        return unclosed(start, type);
    }

    // The key after the entry's bracket, up to its comma (or the closing bracket of an entry
    // that is only a key).
    Result<void> readKey(RawEntry &entry, QChar closer, qsizetype start)
    {
        skipBlanks();
        const qsizetype keyStart = m_pos;
        while (m_pos < m_text.size() && !endsKey(m_text.at(m_pos)))
            ++m_pos;
        entry.key = m_text.mid(keyStart, m_pos - keyStart).toString();
        skipBlanks();
        if (m_pos >= m_text.size() || peek() == u'@')
            return unclosed(start, entry.type);
        if (peek() == u',' || peek() == closer)
            return {};
        if (peek() == u'=')
            return Error{QStringLiteral("Dem BibTeX-Eintrag „@%1“ in Zeile %2 fehlt sein "
                                        "Schlüssel: Vor „%3 =“ steht keiner.")
                             .arg(entry.type, QString::number(lineAt(start)), entry.key)};
        return Error{QStringLiteral("Im BibTeX-Eintrag „@%1{%2“ in Zeile %3 fehlt nach dem "
                                    "Schlüssel ein Komma.")
                         .arg(entry.type, entry.key, QString::number(lineAt(keyStart)))};
    }

    // name = value, ... up to the entry's closing bracket. Without an entry: @string's macros.
    Result<void> assignments(RawEntry *entry, QChar closer, qsizetype start)
    {
        const QString type = entry ? entry->type : QStringLiteral("string");
        while (true) {
            skipBlanks();
            if (m_pos >= m_text.size() || peek() == u'@')
                return unclosed(start, type);
            if (peek() == closer) {
                ++m_pos;
                return {};
            }
            if (peek() == u',') {
                ++m_pos;
                continue;
            }
            const qsizetype nameAt = m_pos;
            const QString name = identifier().toLower();
            skipBlanks();
            if (name.isEmpty() || peek() != u'=')
                return Error{QStringLiteral("In Zeile %1 fehlt im BibTeX-Eintrag „@%2“ nach "
                                            "„%3“ ein „=“.")
                                 .arg(QString::number(lineAt(nameAt)), type,
                                      name.isEmpty() ? QString(peek()) : name)};
            ++m_pos;
            Result<QString> value = this->value(start, type);
            if (!value)
                return Error{value.error()};
            if (entry) {
                // A repeated field keeps its first value, as BibTeX does.
                if (!entry->fields.contains(name))
                    entry->fields.insert(name, value.value());
            } else {
                m_macros.insert(name, value.value());
            }
            skipBlanks();
            if (m_pos >= m_text.size() || peek() == u'@')
                return unclosed(start, type);
            if (peek() != u',' && peek() != closer)
                return Error{QStringLiteral("In Zeile %1 fehlt im BibTeX-Eintrag „@%2“ nach dem "
                                            "Feld „%3“ ein Komma.")
                                 .arg(QString::number(lineAt(m_pos)), type, name)};
        }
    }

    // Pieces joined by "#": {braced}, "quoted", numbers and macro names.
    Result<QString> value(qsizetype start, const QString &type)
    {
        QString text;
        while (true) {
            skipBlanks();
            const QChar c = peek();
            if (c == u'{' || c == u'"') {
                const qsizetype open = m_pos;
                const qsizetype from = ++m_pos;
                // Groups open inside the piece; a braced piece is one itself.
                int depth = c == u'{' ? 1 : 0;
                while (m_pos < m_text.size()) {
                    const QChar d = m_text.at(m_pos);
                    if (d == u'{') {
                        if (++depth > referencelimits::kMaxNesting)
                            return tooDeep(m_pos);
                    } else if (d == u'}') {
                        if (depth == 0)
                            return Error{QStringLiteral("In Zeile %1 steht im BibTeX-Eintrag "
                                                        "„@%2“ eine Klammer „}“, die keine "
                                                        "öffnet.")
                                             .arg(lineAt(m_pos))
                                             .arg(type)};
                        if (--depth == 0 && c == u'{')
                            break;
                    } else if (d == u'"' && c == u'"' && depth == 0) {
                        break;
                    }
                    ++m_pos;
                }
                if (m_pos >= m_text.size())
                    return unclosedBrace(start, type, open);
                if (text.size() + (m_pos - from) > referencelimits::kMaxValueLength)
                    return tooLong(open, type);
                text += m_text.mid(from, m_pos - from);
                ++m_pos;
            } else if (c.isDigit()) {
                const qsizetype from = m_pos;
                while (peek().isDigit())
                    ++m_pos;
                if (text.size() + (m_pos - from) > referencelimits::kMaxValueLength)
                    return tooLong(from, type);
                text += m_text.mid(from, m_pos - from);
            } else {
                const qsizetype at = m_pos;
                const QString macro = identifier().toLower();
                if (macro.isEmpty())
                    return Error{QStringLiteral("In Zeile %1 fehlt im BibTeX-Eintrag „@%2“ ein "
                                                "Wert.")
                                     .arg(QString::number(lineAt(at)), type)};
                const auto found = m_macros.constFind(macro);
                if (found == m_macros.constEnd())
                    return Error{QStringLiteral("In Zeile %1 steht die Abkürzung „%2“, die "
                                                "kein @string festlegt.")
                                     .arg(QString::number(lineAt(at)), macro)};
                // Each use counts: forty @string that each double the one before would
                // otherwise ask for more memory than any machine has.
                if (text.size() + found->size() > referencelimits::kMaxValueLength)
                    return tooLong(at, type);
                m_expanded += found->size();
                if (m_expanded > m_expansionBudget)
                    return tooMuchExpansion(at);
                text += *found;
            }
            skipBlanks();
            if (peek() != u'#')
                return text;
            ++m_pos;
        }
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    QHash<QString, QString> m_macros;
    qsizetype m_expanded = 0; // characters the macros put in so far
    const qsizetype m_expansionBudget;
};

// ---- names ---------------------------------------------------------------------------------

// Splits at a separator standing at brace depth 0.
QList<QStringView> splitTop(QStringView text, auto isSeparator)
{
    QList<QStringView> parts;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'{')
            ++depth;
        else if (c == u'}')
            --depth;
        else if (depth == 0) {
            if (const qsizetype length = isSeparator(text, i)) {
                parts.append(text.mid(start, i - start));
                start = i + length;
                i = start - 1;
            }
        }
    }
    parts.append(text.mid(start));
    return parts;
}

// The word "and" between names, in any case.
qsizetype andAt(QStringView text, qsizetype i)
{
    if (!text.at(i).isSpace() || i + 4 >= text.size())
        return 0;
    if (text.mid(i + 1, 3).compare(u"and", Qt::CaseInsensitive) != 0 || !text.at(i + 4).isSpace())
        return 0;
    return 5;
}

// A von part starts in lower case; a braced word such as {van} counts as upper case, as in
// BibTeX, unless it starts with an accent command.
bool isVonWord(QStringView word)
{
    if (word.startsWith(u'{') && !word.startsWith(u"{\\"))
        return false;
    const QString plain = plainFromTex(word);
    for (QChar c : plain) {
        if (c.isLetter())
            return c.isLower();
    }
    return false;
}

PersonName parseName(QStringView raw)
{
    PersonName name;
    raw = raw.trimmed();
    if (raw.startsWith(u'{') && raw.endsWith(u'}')) {
        // {{Deutsche Forschungsgemeinschaft}}: one group is a body's name, shown as it stands.
        int depth = 0;
        bool whole = true;
        for (qsizetype i = 0; i < raw.size() - 1; ++i) {
            if (raw.at(i) == u'{')
                ++depth;
            else if (raw.at(i) == u'}')
                --depth;
            if (depth == 0) {
                whole = false;
                break;
            }
        }
        if (whole) {
            name.literal = plainFromTex(raw.mid(1, raw.size() - 2));
            return name;
        }
    }
    const QList<QStringView> parts =
        splitTop(raw, [](QStringView t, qsizetype i) { return t.at(i) == u',' ? 1 : 0; });
    auto words = [](QStringView text) {
        QList<QStringView> list;
        for (QStringView w : splitTop(text.trimmed(), [](QStringView t, qsizetype i) {
                 return t.at(i).isSpace() || t.at(i) == u'~' ? 1 : 0;
             })) {
            if (!w.isEmpty())
                list.append(w);
        }
        return list;
    };
    auto joined = [](const QList<QStringView> &list, qsizetype from, qsizetype to) {
        QString text;
        for (qsizetype i = from; i < to; ++i) {
            if (!text.isEmpty())
                text += u' ';
            text += list.at(i);
        }
        return plainFromTex(text);
    };
    if (parts.size() == 1) {
        // First von Last
        const QList<QStringView> w = words(parts.first());
        if (w.isEmpty())
            return name;
        qsizetype vonStart = -1, vonEnd = -1;
        for (qsizetype i = 0; i + 1 < w.size(); ++i) {
            if (isVonWord(w.at(i))) {
                if (vonStart < 0)
                    vonStart = i;
                vonEnd = i + 1;
            }
        }
        if (vonStart < 0) {
            name.family = joined(w, w.size() - 1, w.size());
            name.given = joined(w, 0, w.size() - 1);
        } else {
            name.family = joined(w, vonStart, w.size());
            name.given = joined(w, 0, vonStart);
        }
        Q_UNUSED(vonEnd);
        return name;
    }
    // von Last, First  or  von Last, Jr, First
    name.family = plainFromTex(parts.at(0).trimmed());
    if (parts.size() >= 3) {
        name.suffix = plainFromTex(parts.at(1).trimmed());
        name.given = plainFromTex(parts.at(2).trimmed());
    } else {
        name.given = plainFromTex(parts.at(1).trimmed());
    }
    if (name.family.isEmpty()) {
        name.family = name.given;
        name.given.clear();
    }
    return name;
}

QList<PersonName> parseNames(const QString &raw, bool *more)
{
    QList<PersonName> names;
    for (QStringView piece : splitTop(raw, andAt)) {
        piece = piece.trimmed();
        if (piece.isEmpty())
            continue;
        if (piece.compare(u"others", Qt::CaseInsensitive) == 0) {
            *more = true;
            continue;
        }
        names.append(parseName(piece));
    }
    return names;
}

// ---- entries -------------------------------------------------------------------------------

void resolveCrossrefs(QList<RawEntry> &entries)
{
    QHash<QString, qsizetype> byKey;
    for (qsizetype i = 0; i < entries.size(); ++i)
        byKey.insert(entries.at(i).key.toLower(), i);
    for (RawEntry &entry : entries) {
        const QString parentKey = entry.fields.value(QStringLiteral("crossref")).trimmed();
        const qsizetype parent = byKey.value(parentKey.toLower(), -1);
        if (parentKey.isEmpty() || parent < 0 || &entries[parent] == &entry)
            continue;
        const RawEntry &from = entries.at(parent);
        // The parent's title is the child's book or proceedings; everything else the child
        // lacks comes as it stands.
        for (auto it = from.fields.cbegin(); it != from.fields.cend(); ++it) {
            if (it.key() == u"title" || it.key() == u"crossref" || it.key() == u"ids")
                continue;
            if (!entry.fields.contains(it.key()))
                entry.fields.insert(it.key(), it.value());
        }
        if (!entry.fields.contains(QStringLiteral("booktitle")) &&
            from.fields.contains(QStringLiteral("title")))
            entry.fields.insert(QStringLiteral("booktitle"),
                                from.fields.value(QStringLiteral("title")));
    }
}

ReferenceKind kindOf(const QString &type)
{
    static const QHash<QString, ReferenceKind> kinds = {
        {QStringLiteral("article"), ReferenceKind::Article},
        {QStringLiteral("book"), ReferenceKind::Book},
        {QStringLiteral("mvbook"), ReferenceKind::Book},
        {QStringLiteral("collection"), ReferenceKind::Book},
        {QStringLiteral("mvcollection"), ReferenceKind::Book},
        {QStringLiteral("proceedings"), ReferenceKind::Book},
        {QStringLiteral("mvproceedings"), ReferenceKind::Book},
        {QStringLiteral("incollection"), ReferenceKind::Chapter},
        {QStringLiteral("inbook"), ReferenceKind::Chapter},
        {QStringLiteral("bookinbook"), ReferenceKind::Chapter},
        {QStringLiteral("inproceedings"), ReferenceKind::ConferencePaper},
        {QStringLiteral("conference"), ReferenceKind::ConferencePaper},
        {QStringLiteral("phdthesis"), ReferenceKind::Thesis},
        {QStringLiteral("mastersthesis"), ReferenceKind::Thesis},
        {QStringLiteral("thesis"), ReferenceKind::Thesis},
        {QStringLiteral("techreport"), ReferenceKind::Report},
        {QStringLiteral("report"), ReferenceKind::Report},
    };
    return kinds.value(type, ReferenceKind::Other);
}

QString thesisKind(const RawEntry &entry)
{
    const QString type = plainFromTex(entry.fields.value(QStringLiteral("type")));
    const QString key = type.isEmpty() ? entry.type : type.toLower();
    if (key == u"mastersthesis" || key == u"mathesis" || key.contains(u"master"))
        return QStringLiteral("Masterarbeit");
    if (key == u"phdthesis" || key == u"thesis" || key.contains(u"phd") ||
        key.contains(u"dissertation") || key.contains(u"doctoral"))
        return QStringLiteral("Dissertation");
    return type;
}

// A verbatim field (doi, url, eprint) as written, without the braces and the backslashes
// that classic BibTeX needs before "_", "%", "&" and "#".
QString verbatim(const QString &value)
{
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'{' || c == u'}')
            continue;
        if (c == u'\\' && i + 1 < value.size() && QStringView(u"_%&#").contains(value.at(i + 1)))
            continue;
        text += c;
    }
    return text.simplified();
}

// BibLaTeX names a report's kind by a key its styles translate; anything else is the kind's
// own name ("Forschungsbericht").
QString reportKind(const RawEntry &entry)
{
    const QString type = plainFromTex(entry.fields.value(QStringLiteral("type")));
    const QString key = type.toLower();
    if (key == u"techreport")
        return QStringLiteral("Technischer Bericht");
    if (key == u"resreport")
        return QStringLiteral("Forschungsbericht");
    return type;
}

Reference toReference(const RawEntry &entry)
{
    auto field = [&entry](const QString &name) { return plainFromTex(entry.fields.value(name)); };
    auto firstOf = [&field](std::initializer_list<QString> names) {
        for (const QString &name : names) {
            QString value = field(name);
            if (!value.isEmpty())
                return value;
        }
        return QString();
    };
    Reference r;
    r.kind = kindOf(entry.type);
    r.authors = parseNames(entry.fields.value(QStringLiteral("author")), &r.moreAuthors);
    r.editors = parseNames(entry.fields.value(QStringLiteral("editor")), &r.moreEditors);
    r.title = withSubtitle(field(QStringLiteral("title")), field(QStringLiteral("subtitle")));
    if (r.kind == ReferenceKind::Article)
        r.container =
            withSubtitle(firstOf({QStringLiteral("journaltitle"), QStringLiteral("journal")}),
                         field(QStringLiteral("journalsubtitle")));
    else
        r.container =
            withSubtitle(firstOf({QStringLiteral("booktitle"), QStringLiteral("maintitle")}),
                         field(QStringLiteral("booksubtitle")));
    r.volume = field(QStringLiteral("volume"));
    // "number" is an article's issue, a report's number, and elsewhere the number in a series.
    if (r.kind == ReferenceKind::Report)
        r.number = field(QStringLiteral("number"));
    else if (r.kind == ReferenceKind::Article)
        r.issue = firstOf({QStringLiteral("number"), QStringLiteral("issue")});
    else
        r.seriesNumber = field(QStringLiteral("number"));
    r.pages = pageRange(field(QStringLiteral("pages")));
    const QString date = firstOf({QStringLiteral("date"), QStringLiteral("year")});
    r.year = date.isEmpty() ? QString() : yearOf(date);
    r.publisher = firstOf({QStringLiteral("publisher"), QStringLiteral("organization")});
    if (r.publisher.isEmpty() && r.kind == ReferenceKind::Other)
        r.publisher = field(QStringLiteral("howpublished"));
    r.place = firstOf({QStringLiteral("location"), QStringLiteral("address")});
    r.edition = field(QStringLiteral("edition"));
    r.series = field(QStringLiteral("series"));
    r.school = firstOf({QStringLiteral("school"), QStringLiteral("institution")});
    if (r.kind == ReferenceKind::Thesis)
        r.thesisKind = thesisKind(entry);
    if (r.kind == ReferenceKind::Report) {
        r.reportKind = reportKind(entry);
        if (r.school.isEmpty())
            std::swap(r.school, r.publisher);
    }
    // The DOI field, else BibLaTeX's eprint of type doi, else an address at doi.org. These are
    // verbatim: "--" in a DOI is two hyphens.
    const QString doi = verbatim(entry.fields.value(QStringLiteral("doi")));
    r.doi = normalizedDoi(doi);
    if (r.doi.isEmpty())
        r.doi = doi;
    if (r.doi.isEmpty() &&
        field(QStringLiteral("eprinttype")).compare(u"doi", Qt::CaseInsensitive) == 0)
        r.doi = normalizedDoi(verbatim(entry.fields.value(QStringLiteral("eprint"))));
    if (r.doi.isEmpty())
        r.doi = normalizedDoi(verbatim(entry.fields.value(QStringLiteral("url"))));
    return r;
}

} // namespace

bool hasBibtexEntry(QStringView text)
{
    return Scanner(text).hasEntry();
}

Result<QList<Reference>> readBibtex(QStringView text)
{
    Result<QList<RawEntry>> scanned = Scanner(text).run();
    if (!scanned)
        return Error{scanned.error()};
    QList<RawEntry> &entries = scanned.value();
    resolveCrossrefs(entries);
    QList<Reference> references;
    references.reserve(entries.size());
    for (const RawEntry &entry : entries)
        references.append(toReference(entry));
    return references;
}

} // namespace luve
