#include "markup/export.h"

#include "markup/entities.h"

namespace luve {

namespace {

void appendLevelChange(QString &out, ScriptLevel from, ScriptLevel to)
{
    // Closing the old level comes first, so the tags never need to nest.
    if (from == ScriptLevel::Superscript)
        out += u"</sup>";
    else if (from == ScriptLevel::Subscript)
        out += u"</sub>";
    if (to == ScriptLevel::Superscript)
        out += u"<sup>";
    else if (to == ScriptLevel::Subscript)
        out += u"<sub>";
}

void appendStyleChange(QString &out, bool wasBold, bool wasItalic, bool bold, bool italic)
{
    // Always bold before italic, on or off alike: the order is part of the format.
    if (bold && !wasBold)
        out += u"<b>";
    if (!bold && wasBold)
        out += u"</b>";
    if (italic && !wasItalic)
        out += u"<i>";
    if (!italic && wasItalic)
        out += u"</i>";
}

void appendCharacter(QString &out, QChar c, bool symbolFace)
{
    if (symbolFace && entities::isSymbolLetter(c)) {
        out += *entities::greekEntity(c);
        return;
    }
    // A Greek letter typed or pasted as Unicode has no Windows-1252 byte; its entity brings
    // it back as the Symbol-face letter.
    if (const auto letter = entities::symbolLetterForUnicode(c)) {
        out += *entities::greekEntity(*letter);
        return;
    }
    // In the Symbol face an umlaut is a different glyph, so it keeps its own byte.
    if (!symbolFace) {
        if (const auto entity = entities::umlautEntity(c)) {
            out += *entity;
            return;
        }
    }
    out += c;
}

} // namespace

QString rtf2html(const Description &description)
{
    QString result;
    if (description.isEmpty())
        return result;

    // The lone CR that opening a file leaves at the end is no content of the user's: it gets
    // neither tags nor a character, so a description that ends in bold saves the same bytes
    // as it was opened from.
    qsizetype remaining = description.length();
    if (description.text().endsWith(u'\r'))
        --remaining;

    result.reserve(remaining + remaining / 4 + 16);

    ScriptLevel level = ScriptLevel::Normal;
    bool bold = false;
    bool italic = false;
    qsizetype wrapCount = 0;

    for (const Run run : description.runs()) {
        if (remaining <= 0)
            break;
        const qsizetype count = qMin(run.text.size(), remaining);
        remaining -= count;

        // Tags count towards the line too, and the description's own line breaks do not
        // restart the count: only the export's break does.
        const qsizetype beforeTags = result.size();
        const ScriptLevel runLevel = scriptLevel(run.attrs.color);
        if (runLevel != level) {
            appendLevelChange(result, level, runLevel);
            level = runLevel;
        }
        if (run.attrs.bold != bold || run.attrs.italic != italic) {
            appendStyleChange(result, bold, italic, run.attrs.bold, run.attrs.italic);
            bold = run.attrs.bold;
            italic = run.attrs.italic;
        }
        wrapCount += result.size() - beforeTags;

        const bool symbolFace = run.attrs.isGreek();
        const QChar *chars = run.text.constData();
        qsizetype k = 0;
        while (k < count) {
            // Outside the Symbol face, everything below the first umlaut but the space is
            // copied as it stands, a stretch at a time.
            if (!symbolFace) {
                qsizetype end = k;
                while (end < count && chars[end].unicode() < 0xC4 && chars[end] != u' ')
                    ++end;
                if (end > k) {
                    result.append(chars + k, end - k);
                    wrapCount += end - k;
                    k = end;
                    continue;
                }
            }
            const QChar c = chars[k++];
            const qsizetype before = result.size();
            appendCharacter(result, c, symbolFace);
            wrapCount += result.size() - before;
            if (c == u' ' && wrapCount > kWrapLimit) {
                result += u"\r\n";
                wrapCount = 0;
            }
        }
    }
    return result;
}

} // namespace luve
