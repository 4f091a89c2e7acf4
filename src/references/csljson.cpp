// SPDX-License-Identifier: GPL-3.0-or-later
#include "references/readers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

namespace luve {

namespace {

// Titles from doi.org and Zotero may carry HTML: <i>, <sup>, <span class="nocase"> ...
QString withoutMarkup(const QString &html)
{
    // Text without "<" or "&" can hold neither a tag nor an entity, so only its blanks are tidied.
    if (!html.contains(u'<') && !html.contains(u'&'))
        return html.simplified();
    static const QRegularExpression tag(QStringLiteral("<[^<>]*>"));
    QString text = html;
    // Tags go before the entities are decoded. The other way round, "&lt;i&gt;" would first become
    // "<i>" and then be removed as a tag, though the title means those characters literally.
    text.remove(tag);
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    // "&amp;" comes last so that nothing is decoded twice: "&amp;lt;" ends as the text "&lt;" and
    // not as "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text.simplified();
}

// Values are strings, numbers, or (in some answers) arrays of strings.
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return withoutMarkup(value.toString());
    if (value.isDouble())
        return QString::number(value.toDouble());
    // Only the first element counts. The recursion gives it the same treatment as a plain value,
    // and an empty array falls through to the empty string.
    if (value.isArray() && !value.toArray().isEmpty())
        return textOf(value.toArray().first());
    return {};
}

// Yields the names in the order of the array; a value that is no array yields none. A literal name
// wins over the separate parts, which are then not read.
QList<PersonName> cslNames(const QJsonValue &value)
{
    QList<PersonName> names;
    for (const QJsonValue &entry : value.toArray()) {
        const QJsonObject o = entry.toObject();
        PersonName name;
        name.literal = textOf(o.value(u"literal"));
        if (name.literal.isEmpty()) {
            QStringList family;
            // The particles become part of the family name, in this order: "van" and "Gogh" give
            // "van Gogh". Empty parts are left out so that no stray blanks appear.
            for (const char16_t *part :
                 {u"dropping-particle", u"non-dropping-particle", u"family"}) {
                const QString text = textOf(o.value(QStringView(part)));
                if (!text.isEmpty())
                    family.append(text);
            }
            name.family = family.join(u' ');
            name.given = textOf(o.value(u"given"));
            name.suffix = textOf(o.value(u"suffix"));
            // A lone given name moves to the literal, which nameText shows unchanged. Left in the
            // given name, "Platon" would be shortened to "P.".
            if (name.family.isEmpty() && !name.given.isEmpty()) {
                name.literal = name.given;
                name.given.clear();
            }
        }
        if (!name.literal.isEmpty() || !name.family.isEmpty())
            names.append(name);
    }
    return names;
}

// Tries the forms of a date from the most to the least structured: "date-parts", then "raw" and
// "literal", then a plain string. The first that holds something decides.
QString cslYear(const QJsonValue &value)
{
    const QJsonObject date = value.toObject();
    const QJsonArray parts = date.value(u"date-parts").toArray();
    if (!parts.isEmpty()) {
        // The parts are nested, [[2020, 3, 1]], and the year is the first number of the first
        // date. An empty inner array gives an undefined value here, which matches neither test
        // below and leads on to "raw".
        const QJsonValue first = parts.first().toArray().first();
        if (first.isDouble())
            return QString::number(first.toInt());
        if (first.isString())
            return yearOf(first.toString());
    }
    for (const char16_t *key : {u"raw", u"literal"}) {
        const QString text = textOf(date.value(QStringView(key)));
        if (!text.isEmpty())
            return yearOf(text);
    }
    // For a plain string the object above was empty, so neither loop nor parts found anything.
    if (value.isString())
        return yearOf(value.toString());
    return {};
}

// The prefix test takes in "article-journal" and its relatives as well as "article". A missing
// type arrives as an empty string and becomes Other.
ReferenceKind cslKind(const QString &type)
{
    if (type.startsWith(u"article"))
        return ReferenceKind::Article;
    if (type == u"book")
        return ReferenceKind::Book;
    if (type == u"chapter")
        return ReferenceKind::Chapter;
    if (type == u"paper-conference")
        return ReferenceKind::ConferencePaper;
    if (type == u"thesis")
        return ReferenceKind::Thesis;
    if (type == u"report")
        return ReferenceKind::Report;
    return ReferenceKind::Other;
}

Reference cslReference(const QJsonObject &o)
{
    Reference r;
    r.kind = cslKind(o.value(u"type").toString());
    r.authors = cslNames(o.value(u"author"));
    r.editors = cslNames(o.value(u"editor"));
    r.title = textOf(o.value(u"title"));
    r.container = textOf(o.value(u"container-title"));
    r.volume = textOf(o.value(u"volume"));
    r.issue = textOf(o.value(u"issue"));
    r.pages = pageRange(textOf(o.value(u"page")));
    r.year = cslYear(o.value(u"issued"));
    r.publisher = textOf(o.value(u"publisher"));
    r.place = textOf(o.value(u"publisher-place"));
    r.edition = textOf(o.value(u"edition"));
    r.series = textOf(o.value(u"collection-title"));
    r.seriesNumber = textOf(o.value(u"collection-number"));
    // A DOI that normalizedDoi can't read is kept as it was written. The URL is asked only when
    // the DOI field gave nothing at all.
    const QString doi = textOf(o.value(u"DOI"));
    r.doi = normalizedDoi(doi);
    if (r.doi.isEmpty())
        r.doi = doi;
    if (r.doi.isEmpty())
        r.doi = normalizedDoi(textOf(o.value(u"URL")));
    // The thesis pattern in reference.cpp shows a school and has no place for a publisher, so the
    // value moves. Any genre without "master" in it, an empty one too, counts as a dissertation.
    if (r.kind == ReferenceKind::Thesis) {
        r.school = r.publisher;
        r.publisher.clear();
        const QString genre = textOf(o.value(u"genre")).toLower();
        r.thesisKind = genre.contains(u"master") ? QStringLiteral("Masterarbeit")
                                                 : QStringLiteral("Dissertation");
    }
    // The report pattern likewise shows the school as the issuing body; genre and number together
    // make its "Forschungsbericht 12".
    if (r.kind == ReferenceKind::Report) {
        r.school = r.publisher;
        r.publisher.clear();
        r.reportKind = textOf(o.value(u"genre"));
        r.number = textOf(o.value(u"number"));
    }
    return r;
}

// An item is an object that says what it is or what it is called.
bool isItem(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    return value.isObject() && (o.value(u"type").isString() || o.contains(u"title"));
}

} // namespace

Result<QList<Reference>> readCslJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return Error{QStringLiteral("Die CSL-JSON-Daten sind kein gültiges JSON (Zeichen %1: %2).")
                         .arg(error.offset)
                         .arg(error.errorString())};
    QJsonArray items;
    // A single object becomes a list of one, so that one loop serves both forms.
    if (document.isArray())
        items = document.array();
    else
        items.append(document.object());
    QList<Reference> references;
    // One entry that is no item refuses the whole text, and the references read before it are
    // dropped. The message counts from 1.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!isItem(items.at(i)))
            return Error{QStringLiteral("Der %1. Eintrag der CSL-JSON-Daten ist kein Literatur"
                                        "eintrag (ihm fehlen „type“ und „title“).")
                             .arg(i + 1)};
        references.append(cslReference(items.at(i).toObject()));
    }
    // Reached with an empty array, "[]", which is valid JSON.
    if (references.isEmpty())
        return Error{QStringLiteral("Die CSL-JSON-Daten enthalten keinen Eintrag.")};
    return references;
}

} // namespace luve
