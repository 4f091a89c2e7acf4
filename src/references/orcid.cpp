// SPDX-License-Identifier: GPL-3.0-or-later
#include "references/orcid.h"

#include "references/reference.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

#include <algorithm>

namespace luve {

namespace {

// Checks an ORCID iD that a user typed and turns the service's JSON answer into a sorted list of
// works. readOrcidWorks chooses one summary from each group, unwraps its texts, refuses the answer
// if a put-code is not plain digits, and hands the list to sortOrcidWorks. The remaining functions
// work on such a list: they collect its years, pick out one year, propose a default year and word
// a label. They rely on each year being four ASCII digits or empty, which readOrcidWorks ensures
// and which lets years be compared as strings.
const QString kNotAList =
    QStringLiteral("Die Antwort ist keine Liste von Werken im Format des ORCID-Dienstes.");

// Accepts ASCII digits only, where QChar::isDigit would take those of other scripts too. It is
// true for an empty text, so callers check the length themselves.
bool allDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "value" objects are how the ORCID API wraps almost every text: {"value": "..."}.
QString valueOf(const QJsonValue &wrapped)
{
    // A missing key or a null gives an empty object or an undefined value, so a chain of lookups
    // simply ends in an empty string.
    const QJsonValue value = wrapped.toObject().value(u"value");
    if (value.isString())
        return value.toString().simplified();
    if (value.isDouble())
        return QString::number(value.toInteger());
    return {};
}

// Takes the code as a number or as a string. Whatever fits neither comes back empty, which
// isOrcidPutCode refuses later.
QString putCodeOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        // The default of -1 marks a number that is no whole one, so that it is turned away
        // together with the negative ones.
        const qint64 number = value.toInteger(-1);
        return number >= 0 ? QString::number(number) : QString();
    }
    return value.toString().trimmed();
}

// The index may be a number or a string such as "1"; a missing or unreadable one counts as 0.
int displayIndexOf(const QJsonValue &value)
{
    return value.isDouble() ? value.toInt() : value.toString().toInt();
}

// The work's own DOI: of the identifiers the record gives, the first DOI it names as the
// work's own ("self") rather than one of a work it belongs to ("part-of").
QString doiOf(const QJsonObject &summary)
{
    const QJsonArray ids =
        summary.value(u"external-ids").toObject().value(u"external-id").toArray();
    for (const QJsonValue &entry : ids) {
        const QJsonObject id = entry.toObject();
        if (id.value(u"external-id-type").toString().compare(u"doi", Qt::CaseInsensitive) != 0)
            continue;
        // The normalised form is preferred, and the value as entered serves where there is none.
        QString doi = valueOf(id.value(u"external-id-normalized"));
        if (doi.isEmpty())
            doi = id.value(u"external-id-value").toString().trimmed();
        if (doi.isEmpty())
            continue;
        // Only "part-of" is passed over. An identifier that names no relationship is taken as the
        // work's own.
        if (id.value(u"external-id-relationship").toString() != u"part-of")
            return doi;
    }
    return {};
}

} // namespace

QChar orcidCheckDigit(QStringView fifteenDigits)
{
    // Each digit is added and the sum doubled. For 0000-0002-1825-009 the total is 1314, which
    // leaves 5 modulo 11, and 12 - 5 gives the check digit 7.
    int total = 0;
    for (const QChar c : fifteenDigits)
        total = (total + c.digitValue()) * 2;
    // The outer modulo folds 12 and 11 back to 1 and 0, for remainders of 0 and 1. A remainder of
    // 2 gives 10, written as "X".
    const int result = (12 - total % 11) % 11;
    return result == 10 ? QChar(u'X') : QChar(u'0' + result);
}

Result<QString> orcidFromText(QStringView text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(?:(?:https?://)?(?:www\\.)?orcid\\.org/)?"
                       "([0-9]{4})-([0-9]{4})-([0-9]{4})-([0-9]{3}[0-9Xx])/?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return Error{QStringLiteral("„%1“ ist keine ORCID iD. Eine ORCID iD hat 16 Stellen in "
                                    "vier Gruppen, etwa 0000-0002-1825-0097, oder steht in einer "
                                    "Adresse https://orcid.org/….")
                         .arg(text.trimmed())};
    // A small "x" is raised here because the comparison below expects the capital one.
    const QString id = QStringList{match.captured(1), match.captured(2), match.captured(3),
                                   match.captured(4).toUpper()}
                           .join(u'-');
    QString digits = id;
    digits.remove(u'-');
    const QChar expected = orcidCheckDigit(QStringView(digits).left(15));
    if (digits.back() != expected)
        return Error{QStringLiteral("Die ORCID iD %1 ist nicht gültig: Ihre Prüfziffer (die letzte "
                                    "Stelle) müsste nach den übrigen Ziffern %2 sein, nicht %3. "
                                    "Bitte die iD auf einen Tippfehler prüfen.")
                         .arg(id, QString(expected), QString(digits.back()))};
    return id;
}

Result<QList<OrcidWork>> readOrcidWorks(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // An empty "group" array passes this test and gives an empty list, not an error.
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        !document.object().value(u"group").isArray())
        return Error{kNotAList};
    QList<OrcidWork> works;
    for (const QJsonValue &groupValue : document.object().value(u"group").toArray()) {
        // A group is one work as several sources (a publisher, Crossref, the person) report it.
        QJsonObject chosen;
        int chosenIndex = 0;
        for (const QJsonValue &summaryValue :
             groupValue.toObject().value(u"work-summary").toArray()) {
            const QJsonObject summary = summaryValue.toObject();
            const int index = displayIndexOf(summary.value(u"display-index"));
            // The first summary is taken whatever its index, a later one only with a higher index.
            // Of the indexes 0, 2, 2 the second summary wins.
            if (chosen.isEmpty() || index > chosenIndex) {
                chosen = summary;
                chosenIndex = index;
            }
        }
        if (chosen.isEmpty())
            continue;
        OrcidWork work;
        work.putCode = putCodeOf(chosen.value(u"put-code"));
        if (!isOrcidPutCode(work.putCode))
            return Error{kNotAList};
        work.title = valueOf(chosen.value(u"title").toObject().value(u"title"));
        const QString year =
            yearOf(valueOf(chosen.value(u"publication-date").toObject().value(u"year")));
        // yearOf hands back the trimmed text when it finds no year, so its result is tested before
        // it is stored.
        if (year.size() == 4 && allDigits(year))
            work.year = year;
        work.type = chosen.value(u"type").toString();
        work.journal = valueOf(chosen.value(u"journal-title"));
        work.doi = doiOf(chosen);
        works.append(work);
    }
    sortOrcidWorks(works);
    return works;
}

void sortOrcidWorks(QList<OrcidWork> &works)
{
    std::stable_sort(works.begin(), works.end(), [](const OrcidWork &a, const OrcidWork &b) {
        // When the years differ, at most one is empty. A work with a year goes before one without,
        // and otherwise the greater string is the newer year.
        if (a.year != b.year)
            return b.year.isEmpty() || (!a.year.isEmpty() && a.year > b.year);
        return a.title.compare(b.title, Qt::CaseInsensitive) < 0;
    });
}

QStringList orcidWorkYears(const QList<OrcidWork> &works)
{
    QStringList years;
    for (const OrcidWork &work : works) {
        if (!work.year.isEmpty() && !years.contains(work.year))
            years.append(work.year);
    }
    std::sort(years.begin(), years.end(), std::greater<>());
    return years;
}

QList<OrcidWork> orcidWorksOfYear(const QList<OrcidWork> &works, const QString &year)
{
    if (year.isEmpty())
        return works;
    QList<OrcidWork> chosen;
    for (const OrcidWork &work : works) {
        if (work.year == year)
            chosen.append(work);
    }
    return chosen;
}

// In 2025 this gives "2024" if the list has it, else the greatest year in the list. The list need
// not be sorted.
QString defaultReportYear(const QStringList &years, const QDate &today)
{
    const QString lastYear = QString::number(today.year() - 1);
    if (years.contains(lastYear))
        return lastYear;
    return years.isEmpty() ? QString() : *std::max_element(years.begin(), years.end());
}

QString orcidWorkLabel(const OrcidWork &work)
{
    if (work.title.isEmpty())
        return QStringLiteral("Werk %1 (ohne Titel)").arg(work.putCode);
    // Both values go in with one call, so a "%1" or "%2" inside a title is not filled in.
    return QStringLiteral("Werk %1 („%2“)").arg(work.putCode, work.title);
}

// Eighteen digits fit a qint64, whatever they are. The test for an empty text is needed because
// allDigits accepts one.
bool isOrcidPutCode(QStringView text)
{
    return !text.isEmpty() && text.size() <= 18 && allDigits(text);
}

} // namespace luve
