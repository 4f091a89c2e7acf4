// SPDX-License-Identifier: GPL-3.0-or-later
#include "references/reference.h"

#include "projectfile/unsavable.h"

#include <QRegularExpression>

#include <array>
#include <span>

namespace luve {

namespace {

// Builds the two cells of a publication row from a Reference: the names, and a title text
// assembled by a pattern for the kind of work. referenceRow walks the pattern's pieces, asks
// partValue for each value, and joins those that are not empty with the strongest separator met
// since the last one shown. authorsCell and referenceRow must agree on editors, who stand in one
// cell or the other. The helpers at the end bring years, pages, subtitles and editions into one
// form, and rowPatternTable describes the patterns by running them on a sample.
enum class Part {
    Title,
    Container,
    Volume,
    BookVolume,
    Year,
    Issue,
    Pages,
    Doi,
    Editors,
    Place,
    Publisher,
    Edition,
    Series,
    ThesisKind,
    School,
    ReportNumber
};

// One piece of a pattern: the separator before it, what it shows, and how ("%1" is the value).
struct Piece
{
    const char16_t *separator;
    Part part;
    const char16_t *shape = u"%1";
};

// The patterns of the second cell. A missing value takes its piece out; of the separators
// around the gap the stronger one stays (". " before ", " before ": " before " "), so that
// "Titel. Ort: Verlag, Jahr" without a place reads "Titel. Verlag, Jahr" and without a
// publisher "Titel. Ort, Jahr".
constexpr Piece kArticle[] = {{u"", Part::Title},           {u". ", Part::Container},
                              {u" ", Part::Volume},         {u" ", Part::Year, u"(%1)"},
                              {u", ", Part::Issue},         {u", ", Part::Pages, u"S. %1"},
                              {u". ", Part::Doi, u"doi:%1"}};
constexpr Piece kBook[] = {{u"", Part::Title},
                           {u". ", Part::BookVolume, u"Bd. %1"},
                           {u". ", Part::Edition},
                           {u". ", Part::Place},
                           {u": ", Part::Publisher},
                           {u", ", Part::Year},
                           {u" ", Part::Series, u"(%1)"},
                           {u". ", Part::Doi, u"doi:%1"}};
// ". In: " starts with a full stop and so outranks the ": " after it. A chapter without editors
// reads "Titel. In: Buchtitel". Without a container as well, the equally strong ". " before the
// place replaces it, giving "Titel. Ort".
constexpr Piece kChapter[] = {{u"", Part::Title},
                              {u". In: ", Part::Editors, u"%1 (Hrsg.)"},
                              {u": ", Part::Container},
                              {u". ", Part::Place},
                              {u": ", Part::Publisher},
                              {u", ", Part::Year},
                              {u", ", Part::Pages, u"S. %1"},
                              {u". ", Part::Doi, u"doi:%1"}};
constexpr Piece kConferencePaper[] = {{u"", Part::Title},
                                      {u". In: ", Part::Editors, u"%1 (Hrsg.)"},
                                      {u": ", Part::Container},
                                      {u", ", Part::Place},
                                      {u": ", Part::Publisher},
                                      {u", ", Part::Year},
                                      {u", ", Part::Pages, u"S. %1"},
                                      {u". ", Part::Doi, u"doi:%1"}};
// partValue fills in "Dissertation" where the kind is missing, so this second piece is shown for
// every thesis.
constexpr Piece kThesis[] = {{u"", Part::Title},
                             {u". ", Part::ThesisKind},
                             {u", ", Part::School},
                             {u", ", Part::Year},
                             {u". ", Part::Doi, u"doi:%1"}};
constexpr Piece kReport[] = {{u"", Part::Title},   {u". ", Part::ReportNumber},
                             {u". ", Part::Place}, {u": ", Part::School},
                             {u", ", Part::Year},  {u". ", Part::Doi, u"doi:%1"}};
constexpr Piece kOther[] = {{u"", Part::Title},
                            {u". ", Part::Publisher},
                            {u", ", Part::Year},
                            {u". ", Part::Doi, u"doi:%1"}};

// The span only points at its pieces, so the arrays must outlive the table; they do, being
// constants at namespace scope.
struct Pattern
{
    ReferenceKind kind;
    const char16_t *name; // as the README's table names it
    std::span<const Piece> pieces;
};

// patternFor falls back on the last entry, so Other has to stay at the end. The order is also that
// of the lines from rowPatternTable.
constexpr std::array<Pattern, 7> kPatterns = {{
    {ReferenceKind::Article, u"Zeitschriftenartikel", kArticle},
    {ReferenceKind::Book, u"Buch", kBook},
    {ReferenceKind::Chapter, u"Beitrag in einem Buch", kChapter},
    {ReferenceKind::ConferencePaper, u"Tagungsbeitrag", kConferencePaper},
    {ReferenceKind::Thesis, u"Hochschulschrift", kThesis},
    {ReferenceKind::Report, u"Bericht", kReport},
    {ReferenceKind::Other, u"alle anderen", kOther},
}};

// Only the first character counts, so ". In: " is as strong as ". ". A blank and the empty
// separator of the title are the weakest.
int strength(const QString &separator)
{
    if (separator.startsWith(u'.'))
        return 3;
    if (separator.startsWith(u','))
        return 2;
    if (separator.startsWith(u':'))
        return 1;
    return 0;
}

QString initials(const QString &given)
{
    // "Hans-Peter" → "H.-P.", "J.R.R." → "J. R. R.", "{\"O}mer" arrives as "Ömer". Words end at
    // blanks and full stops, parts of a word at hyphens.
    QString out;
    // wordStart and partStart ask for the next letter to be taken; afterHyphen remembers how it
    // joins the one before. In "Hans-Peter" the H clears all three, "ans" is skipped, the hyphen
    // sets partStart and afterHyphen, and the P is added as "-P.".
    bool wordStart = true, partStart = true, afterHyphen = false;
    for (qsizetype i = 0; i < given.size(); ++i) {
        const QChar c = given.at(i);
        if (c.isSpace() || c == u'.') {
            wordStart = partStart = true;
            afterHyphen = false;
            continue;
        }
        if (c == u'-') {
            partStart = afterHyphen = true;
            continue;
        }
        // A character that is no letter leaves the flags as they are, so in "(Hans)" the H is
        // still found after the bracket.
        if (!partStart || !c.isLetter())
            continue;
        // A surrogate pair or a letter with its combining marks stays whole.
        qsizetype end = i + (c.isHighSurrogate() ? 2 : 1);
        while (end < given.size() && given.at(end).isMark())
            ++end;
        if (!out.isEmpty())
            out += afterHyphen && !wordStart ? QStringLiteral("-") : QStringLiteral(" ");
        out += QStringView(given).mid(i, end - i);
        out += u'.';
        // The loop adds one itself, so this continues right after the letter and its marks.
        i = end - 1;
        wordStart = partStart = afterHyphen = false;
    }
    return out;
}

// Family "Müller", suffix "Jr." and given name "Hans-Peter" give "Müller Jr., H.-P.". A literal
// name, such as that of an institution, is shown as it is and never shortened.
QString nameText(const PersonName &name)
{
    if (!name.literal.isEmpty())
        return name.literal;
    QString text = name.family;
    if (!name.suffix.isEmpty())
        text += u' ' + name.suffix;
    const QString given = initials(name.given);
    // The comma is set only after a family name or suffix, so initials alone don't start with one.
    if (!given.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + given;
    return text;
}

// Names without any text are dropped before joining, so no empty "; " appears. " u. a." is added
// only when at least one name is shown.
QString namesText(const QList<PersonName> &names, bool more)
{
    QStringList shown;
    for (const PersonName &name : names) {
        const QString text = nameText(name);
        if (!text.isEmpty())
            shown.append(text);
    }
    QString text = shown.join(QStringLiteral("; "));
    if (more && !text.isEmpty())
        text += QStringLiteral(" u. a.");
    return text;
}

// A book's volume stands in its series where the series gives no number of its own, as BibTeX
// styles read "volume" with "series".
bool volumeInSeries(const Reference &r)
{
    // BookVolume and Series both ask this, so that a volume is shown in one of the two places and
    // not in both.
    return !r.series.trimmed().isEmpty() && r.seriesNumber.trimmed().isEmpty();
}

QString partValue(const Reference &r, Part part)
{
    switch (part) {
    case Part::Title:
        return r.title;
    case Part::Container:
        return r.container;
    case Part::Volume:
        return r.volume;
    case Part::BookVolume:
        // With volume 3, series "Reihe" and no series number, this piece is empty and the series
        // reads "(Reihe; 3)". With the series number 7 the text has "Bd. 3" and "(Reihe; 7)".
        return volumeInSeries(r) ? QString() : r.volume;
    case Part::Year:
        return r.year;
    case Part::Issue:
        return r.issue;
    case Part::Pages:
        return r.pages;
    case Part::Doi:
        return r.doi;
    case Part::Editors:
        return namesText(r.editors, r.moreEditors);
    case Part::Place:
        return r.place;
    case Part::Publisher:
        return r.publisher;
    case Part::Edition:
        return editionText(r.edition);
    case Part::Series: {
        const QString series = r.series.trimmed();
        // Without a series the number is not shown, whatever it holds.
        const QString number = (volumeInSeries(r) ? r.volume : r.seriesNumber).trimmed();
        return series.isEmpty() || number.isEmpty() ? series
                                                    : series + QStringLiteral("; ") + number;
    }
    case Part::ThesisKind:
        return r.thesisKind.isEmpty() ? QStringLiteral("Dissertation") : r.thesisKind;
    case Part::School:
        return r.school;
    case Part::ReportNumber: {
        // "Forschungsbericht 12"; a number alone is a "Bericht 12", a report without either
        // says nothing of it.
        const QString kind = r.reportKind.trimmed();
        const QString number = r.number.trimmed();
        if (number.isEmpty())
            return kind;
        return (kind.isEmpty() ? QStringLiteral("Bericht") : kind) + u' ' + number;
    }
    }
    return {};
}

const Pattern &patternFor(ReferenceKind kind)
{
    for (const Pattern &pattern : kPatterns) {
        if (pattern.kind == kind)
            return pattern;
    }
    // A kind that has no entry in the table is shown like Other.
    return kPatterns.back();
}

} // namespace

// Editors stand in for missing authors and are marked "(Hrsg.)". referenceRow leaves them out of
// the title cell in that case, so they are not named twice.
QString authorsCell(const Reference &reference)
{
    if (!reference.authors.isEmpty())
        return namesText(reference.authors, reference.moreAuthors);
    const QString editors = namesText(reference.editors, reference.moreEditors);
    return editors.isEmpty() ? QString() : editors + QStringLiteral(" (Hrsg.)");
}

// A book without volume, edition and place shows how the gaps close: after "Titel" the ". " of the
// missing pieces is kept, the weaker ": " before the publisher does not replace it, and the text
// goes on as "Titel. Verlag, Jahr".
QStringList referenceRow(const Reference &reference)
{
    QString text;
    QString pending; // the strongest separator since the last value shown
    for (const Piece &piece : patternFor(reference.kind).pieces) {
        const QString separator = QString::fromUtf16(piece.separator);
        // A null pending means that nothing has been skipped since the last value, so any
        // separator is taken. Among equally strong ones the later wins, because it belongs to the
        // piece nearer to the next value.
        if (pending.isNull() || strength(separator) >= strength(pending))
            pending = separator;
        QString value = partValue(reference, piece.part).trimmed();
        // A chapter's editors only stand in the title cell when they are not its authors.
        if (piece.part == Part::Editors && reference.authors.isEmpty())
            value.clear();
        if (value.isEmpty())
            continue;
        // Without a title the first value present opens the cell, and its separator is dropped.
        if (!text.isEmpty()) {
            // "Wozu?. Berlin" reads wrong: a title's own mark ends it.
            if (pending.startsWith(u'.') &&
                (text.endsWith(u'.') || text.endsWith(u'?') || text.endsWith(u'!')))
                pending.remove(0, 1);
            text += pending;
        }
        // Each shape has a single "%1" and is filled once, so a "%1" inside the value stays as it
        // is.
        text += QString::fromUtf16(piece.shape).arg(value);
        // Reset only after a value was shown; a skipped piece leaves its separator pending for the
        // next.
        pending = QString();
    }
    // A grid cell holds one line: nothing a reader let through may break it. What the project
    // file can't hold is spelt out as Ersetzen spells it: Greek letters by their names
    // ("alpha-Quarz"), other letters by their nearest ("Yildiz").
    return {replaceUnsavable(authorsCell(reference).simplified()),
            replaceUnsavable(text.simplified())};
}

// The texts come from referenceRow itself, so a changed pattern shows up here without further
// work. Each line is the pattern's name, a tab and the sample's title cell.
QStringList rowPatternTable()
{
    QStringList lines;
    for (const Pattern &pattern : kPatterns) {
        Reference sample;
        sample.kind = pattern.kind;
        // An author is needed, since referenceRow would otherwise leave the editors out of the
        // title cell.
        sample.authors = {PersonName{QStringLiteral("Autor"), QStringLiteral("A."), {}, {}}};
        sample.editors = {PersonName{{}, {}, {}, QStringLiteral("Hrsg.")}};
        sample.title = QStringLiteral("Titel");
        switch (pattern.kind) {
        case ReferenceKind::Article:
            sample.container = QStringLiteral("Zeitschrift");
            break;
        case ReferenceKind::ConferencePaper:
            sample.container = QStringLiteral("Tagungsband");
            break;
        default:
            sample.container = QStringLiteral("Buchtitel");
            break;
        }
        sample.volume = QStringLiteral("Band");
        sample.issue = QStringLiteral("Heft");
        sample.pages = QStringLiteral("a–b");
        sample.year = QStringLiteral("Jahr");
        sample.publisher = pattern.kind == ReferenceKind::Other
                               ? QStringLiteral("Art der Veröffentlichung")
                               : QStringLiteral("Verlag");
        sample.place = QStringLiteral("Ort");
        // editionText turns this into "2. Aufl.", so the table shows the finished form.
        sample.edition = QStringLiteral("2");
        sample.series = QStringLiteral("Reihe");
        // With a number of its own the series does not take over the volume, so the book line
        // shows both pieces.
        sample.seriesNumber = QStringLiteral("Nummer");
        sample.school = pattern.kind == ReferenceKind::Report ? QStringLiteral("Institution")
                                                              : QStringLiteral("Hochschule");
        sample.reportKind = QStringLiteral("Berichtsart");
        sample.number = QStringLiteral("Nummer");
        sample.doi = QStringLiteral("…");
        lines.append(QString::fromUtf16(pattern.name) + u'\t' + referenceRow(sample).at(1));
    }
    return lines;
}

QString yearOf(QStringView date)
{
    // The first run of exactly four digits.
    for (qsizetype i = 0; i + 4 <= date.size(); ++i) {
        // Only the start of a run is looked at, so the last four digits of "12345" are not taken
        // for a year.
        if (!date.at(i).isDigit() || (i > 0 && date.at(i - 1).isDigit()))
            continue;
        qsizetype end = i;
        while (end < date.size() && date.at(end).isDigit())
            ++end;
        if (end - i == 4)
            return date.mid(i, 4).toString();
        // Skips a run that is too short or too long: in "12345 2020" the search goes on behind the
        // first number and finds "2020".
        i = end;
    }
    // Without a four-digit run the trimmed text itself comes back, for instance "im Druck". A
    // caller that needs a real year has to test the result.
    return date.trimmed().toString();
}

QString pageRange(const QString &pages)
{
    // Hyphens, dashes and the blanks around them become one en dash.
    QString range;
    range.reserve(pages.size());
    const QString trimmed = pages.trimmed();
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        // "12 -- 34" shows the steps: the blank before the first hyphen is cut from the result,
        // the second hyphen and the blank after it are skipped, and one dash is added, giving
        // "12–34".
        if (c == u'-' || c == QChar(0x2013) || c == QChar(0x2014)) {
            while (range.endsWith(u' '))
                range.chop(1);
            while (i + 1 < trimmed.size() &&
                   (trimmed.at(i + 1) == u'-' || trimmed.at(i + 1) == QChar(0x2013) ||
                    trimmed.at(i + 1) == QChar(0x2014) || trimmed.at(i + 1) == u' '))
                ++i;
            range += QChar(0x2013);
            continue;
        }
        range += c;
    }
    return range;
}

// Joins with ": " unless the title already ends in a mark: "Wozu?" and "Eine Frage" give "Wozu?
// Eine Frage". If either is empty the other stands alone.
QString withSubtitle(const QString &title, const QString &subtitle)
{
    const QString main = title.trimmed();
    const QString sub = subtitle.trimmed();
    if (sub.isEmpty())
        return main;
    if (main.isEmpty())
        return sub;
    const QChar last = main.back();
    if (last == u'.' || last == u'?' || last == u'!' || last == u':')
        return main + u' ' + sub;
    return main + QStringLiteral(": ") + sub;
}

QString editionText(const QString &edition)
{
    const QString text = edition.trimmed();
    // "2", "2.", "2nd", "2. Aufl."'s number alone: the number and "Aufl."
    static const QRegularExpression ordinal(
        QStringLiteral("^([0-9]{1,3})\\s*(?:\\.|st|nd|rd|th)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = ordinal.match(text);
    // Only the digits are kept, so "2nd" and "2." both become "2. Aufl.". A number of four digits,
    // such as a year, does not match and is returned unchanged.
    if (match.hasMatch())
        return match.captured(1) + QStringLiteral(". Aufl.");
    // Both lists run in step from one to ten: the index plus one is the edition's number. The loop
    // below counts to ten, so a new word needs an entry in each list and a higher bound.
    static const char16_t *const english[] = {u"first", u"second",  u"third",  u"fourth", u"fifth",
                                              u"sixth", u"seventh", u"eighth", u"ninth",  u"tenth"};
    static const char16_t *const german[] = {u"erste",  u"zweite",  u"dritte", u"vierte",
                                             u"fünfte", u"sechste", u"siebte", u"achte",
                                             u"neunte", u"zehnte"};
    // Case and one closing full stop are ignored: "Second." becomes "second", is found at index 1
    // and gives "2. Aufl.".
    QString word = text.toLower();
    if (word.endsWith(u'.'))
        word.chop(1);
    for (int i = 0; i < 10; ++i) {
        if (word == QStringView(english[i]) || word == QStringView(german[i]))
            return QString::number(i + 1) + QStringLiteral(". Aufl.");
    }
    // Whatever is neither a number nor a listed word, "Neuausgabe" or a finished "2. Aufl.", is
    // only trimmed.
    return text;
}

} // namespace luve
