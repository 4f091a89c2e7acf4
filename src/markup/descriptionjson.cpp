// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup/descriptionjson.h"

#include "markup/export.h"
#include "markup/import.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace luve {

namespace {

// Turns a description into a JSON object and back. Writing sends the keys straight to a
// JsonWriter, and the QJsonObject form is made by parsing that output again, so both share one
// layout. Reading picks a single form from the object and checks the types of its values, run by
// run where there are runs. The first fault ends the reading with a German message, and nothing
// read up to then is returned.
constexpr QLatin1StringView kText("text");
constexpr QLatin1StringView kMarkup("markup");
constexpr QLatin1StringView kRuns("runs");
constexpr QLatin1StringView kBold("bold");
constexpr QLatin1StringView kItalic("italic");
constexpr QLatin1StringView kUnderline("underline");
constexpr QLatin1StringView kStrikeout("strikeout");
constexpr QLatin1StringView kColor("color");
constexpr QLatin1StringView kFace("face");
const QString kAuto = QStringLiteral("auto");

QString colorToJson(const Color &color)
{
    if (color.automatic)
        return kAuto;
    // Written once per run: no arg() chain.
    constexpr char16_t digits[] = u"0123456789abcdef";
    // Each channel gives two digits, high half first: 200 is 0xc8, so 200 >> 4 = 12 picks "c" and
    // 200 & 0xf = 8 picks "8".
    const char16_t text[7] = {u'#',
                              digits[color.red >> 4],
                              digits[color.red & 0xf],
                              digits[color.green >> 4],
                              digits[color.green & 0xf],
                              digits[color.blue >> 4],
                              digits[color.blue & 0xf]};
    // The array has no closing zero, so the length must be given; QString copies the characters
    // before the array goes away.
    return QString(reinterpret_cast<const QChar *>(text), 7);
}

std::optional<Color> colorFromJson(const QString &text)
{
    if (text == kAuto)
        return Color{};
    // The length is tested first, so front() is not called on an empty string. Short forms such as
    // "#fff" are refused here.
    if (text.size() != 7 || text.front() != u'#')
        return std::nullopt;
    // toUInt would also take a sign or blanks; only six hex digits are a colour.
    for (qsizetype i = 1; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return std::nullopt;
    }
    // Six checked hex digits fit in 24 bits, so the conversion cannot fail and needs no ok flag.
    // "#ff8000" gives 0xff8000; the shifts and the casts to eight bits below split it into 255,
    // 128 and 0.
    const uint value = QStringView(text).mid(1).toUInt(nullptr, 16);
    return Color::rgb(quint8(value >> 16), quint8(value >> 8), quint8(value));
}

Error runError(qsizetype index, const QString &what)
{
    // Messages count runs from 1, so index 0 is "Abschnitt 1". Both arguments go into one arg()
    // call because what may quote a key from the input: a "%1" inside it must not be replaced in
    // turn.
    return Error{QStringLiteral("Beschreibung: Abschnitt %1 von \"runs\": %2")
                     .arg(QString::number(index + 1), what)};
}

Result<bool> flagFromJson(const QJsonObject &run, QLatin1StringView key, qsizetype index)
{
    const QJsonValue v = run.value(key);
    if (v.isUndefined() || v.isNull())
        return false;
    // Nothing is converted: 1 or "true" is an error, while a missing or null flag has already
    // counted as false.
    if (!v.isBool())
        return runError(index, QStringLiteral("\"%1\" muss true oder false sein.").arg(key));
    return v.toBool();
}

Result<Description> runsFromJson(const QJsonValue &value)
{
    if (!value.isArray())
        return Error{
            QStringLiteral("Beschreibung: \"runs\" muss eine Liste von Abschnitten sein.")};
    const QJsonArray array = value.toArray();
    Description description;
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue item = array.at(i);
        if (!item.isObject())
            return runError(i, QStringLiteral("Ein Abschnitt muss ein Objekt sein."));
        const QJsonObject run = item.toObject();
        // A key that is not read would lose what it meant ("superscript": true) without a word.
        for (const QString &key : run.keys()) {
            // This list must match the keys read below and those writeDescriptionJson() puts into
            // a run. A new attribute missing here would make the program refuse its own output.
            if (key != kText && key != kBold && key != kItalic && key != kUnderline &&
                key != kStrikeout && key != kColor && key != kFace)
                return runError(i, QStringLiteral("Unbekannter Schlüssel „%1“.").arg(key));
        }

        const QJsonValue text = run.value(kText);
        // The one key a run must have. An empty string passes, null does not.
        if (!text.isString())
            return runError(i, QStringLiteral("\"text\" fehlt oder ist kein Text."));

        CharAttrs attrs;
        // The pairs hold pointers, so that writing through flag reaches attrs itself and not a
        // copy in the list.
        for (const auto &[key, flag] :
             {std::pair{&kBold, &attrs.bold}, std::pair{&kItalic, &attrs.italic},
              std::pair{&kUnderline, &attrs.underline}, std::pair{&kStrikeout, &attrs.strikeout}}) {
            Result<bool> r = flagFromJson(run, *key, i);
            if (!r)
                return Error{r.error()};
            *flag = r.value();
        }

        const QJsonValue color = run.value(kColor);
        if (!color.isUndefined() && !color.isNull()) {
            // A value that is no string and a string that is no colour both end as nullopt and
            // share one message.
            const std::optional<Color> c =
                color.isString() ? colorFromJson(color.toString()) : std::nullopt;
            if (!c)
                return runError(i,
                                QStringLiteral("\"color\" muss \"auto\" oder \"#rrggbb\" sein."));
            attrs.color = *c;
        }

        const QJsonValue face = run.value(kFace);
        if (!face.isUndefined() && !face.isNull()) {
            if (!face.isString())
                return runError(i, QStringLiteral("\"face\" muss ein Text sein."));
            attrs.face = face.toString();
        }

        description.append(text.toString(), attrs);
    }
    return description;
}

} // namespace

// The markup carries only bold, italic, script level and Greek letters, so underline, strikeout
// and other faces survive in "runs" alone. A new key must go in at its alphabetical place.
void writeDescriptionJson(JsonWriter &out, const Description &description)
{
    // Keys in the order QJsonDocument sorts them, so both forms give the same bytes.
    out.beginObject();
    out.key(kMarkup);
    out.value(rtf2html(description));
    out.key(kRuns);
    out.beginArray();
    for (const Run run : description.runs()) {
        out.beginObject();
        out.key(kBold);
        out.value(run.attrs.bold);
        out.key(kColor);
        out.value(colorToJson(run.attrs.color));
        out.key(kFace);
        out.value(run.attrs.face);
        out.key(kItalic);
        out.value(run.attrs.italic);
        out.key(kStrikeout);
        out.value(run.attrs.strikeout);
        out.key(kText);
        out.value(run.text);
        out.key(kUnderline);
        out.value(run.attrs.underline);
        out.endObject();
    }
    out.endArray();
    out.key(kText);
    out.value(description.text());
    out.endObject();
}

QJsonObject descriptionToJson(const Description &description)
{
    QByteArray bytes;
    {
        // The writer lives only inside this block, so nothing more can reach bytes once parsing
        // starts.
        JsonWriter out(JsonWriter::Layout::Compact,
                       [&bytes](QByteArrayView piece) { bytes.append(piece); });
        writeDescriptionJson(out, description);
    }
    return QJsonDocument::fromJson(bytes).object();
}

// Only the chosen form is checked; the others are ignored, even if malformed. A null form counts
// as missing: {"runs": null, "text": "a"} is read as plain "a".
Result<Description> descriptionFromJson(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return Description();
    if (!value.isObject())
        return Error{QStringLiteral(
            "Beschreibung: erwartet wird ein Objekt mit \"runs\", \"markup\" oder \"text\".")};
    const QJsonObject json = value.toObject();

    const QJsonValue runs = json.value(kRuns);
    // An empty list still counts as given: {"runs": [], "text": "a"} yields no runs, not "a".
    if (!runs.isUndefined() && !runs.isNull())
        return runsFromJson(runs);

    const QJsonValue markup = json.value(kMarkup);
    if (!markup.isUndefined() && !markup.isNull()) {
        if (!markup.isString())
            return Error{QStringLiteral("Beschreibung: \"markup\" muss ein Text sein.")};
        return html2rtf(markup.toString());
    }

    const QJsonValue text = json.value(kText);
    if (!text.isUndefined() && !text.isNull()) {
        if (!text.isString())
            return Error{QStringLiteral("Beschreibung: \"text\" muss ein Text sein.")};
        return Description::plain(text.toString());
    }

    // An object that names none of the three forms is most likely a misspelt key; taking it
    // as an empty description would silently drop what the caller meant to write.
    if (!json.isEmpty() && !json.contains(kRuns) && !json.contains(kMarkup) &&
        !json.contains(kText))
        return Error{QStringLiteral(
            "Beschreibung: erwartet wird ein Objekt mit \"runs\", \"markup\" oder \"text\".")};
    // Reached by {} and by objects whose known keys are all null.
    return Description();
}

} // namespace luve
