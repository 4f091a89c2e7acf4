// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/descriptionformat.h"

#include "markup/entities.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace luve {

namespace {

// Characters that QTextCursor::insertText turns into a paragraph break anyway. Handling them
// here keeps a CR LF that is split across two runs one break, not two.
bool isBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\r':
    case u'\n':
    case QChar::ParagraphSeparator:
    case QChar::LineSeparator:
    case kFrameStart:
    case kFrameEnd:
        return true;
    default:
        return false;
    }
}

// Writes the runs of a document into a description, a paragraph's text read once.
class DescriptionReader
{
public:
    explicit DescriptionReader(qsizetype expectedLength) : m_out(expectedLength) {}

    void read(const FormatRange &range)
    {
        const Format &format = formatOf(range);
        m_out.setFormat(format.index);
        if (range.isBreak) {
            m_out.append(range.isFinalBreak ? QStringView(u"\r") : QStringView(u"\r\n"));
            return;
        }
        if (range.block != m_block) {
            m_block = range.block;
            m_blockStart = m_block.position();
            m_blockText = m_block.text();
            m_blockHasSeparator = m_blockText.contains(QChar::LineSeparator);
        }
        appendText(QStringView(m_blockText).sliced(range.start - m_blockStart, range.length),
                   format.greek);
    }

    Description finish() { return m_out.finish(); }

private:
    struct Format
    {
        qsizetype index = -1; // in the description's table
        bool greek = false;
    };

    // Formats repeat all over a document; their attributes are worked out once per format.
    const Format &formatOf(const FormatRange &range)
    {
        if (range.formatIndex >= m_formats.size())
            m_formats.resize(range.formatIndex + 1);
        Format &format = m_formats[range.formatIndex];
        if (format.index < 0) {
            const CharAttrs attrs = attrsFor(range.format);
            format.index = m_out.formatIndex(attrs);
            format.greek = attrs.isGreek();
        }
        return format;
    }

    // A line separator (Shift+Enter, or <br> in pasted HTML) is a line break like any other,
    // since the description knows no other kind.
    void appendText(QStringView text, bool greek)
    {
        if (!m_blockHasSeparator) {
            appendPiece(text, greek);
            return;
        }
        qsizetype start = 0;
        for (qsizetype at = text.indexOf(QChar::LineSeparator); at >= 0;
             at = text.indexOf(QChar::LineSeparator, start)) {
            appendPiece(text.sliced(start, at - start), greek);
            m_out.append(u"\r\n");
            start = at + 1;
        }
        appendPiece(text.sliced(start), greek);
    }

    void appendPiece(QStringView text, bool greek)
    {
        if (!greek) {
            m_out.append(text);
            return;
        }
        for (const QChar c : text)
            m_out.append(entities::symbolLetterForUnicode(c).value_or(c));
    }

    DescriptionBuilder m_out;
    QList<Format> m_formats; // by the document's format index
    QTextBlock m_block;
    int m_blockStart = 0;
    QString m_blockText;
    bool m_blockHasSeparator = false;
};

} // namespace

QString toGreekDisplay(QStringView symbolText)
{
    QString shown(symbolText.size(), Qt::Uninitialized);
    QChar *out = shown.data();
    for (QChar c : symbolText)
        *out++ = entities::unicodeGreekFor(c).value_or(c);
    return shown;
}

QString fromGreekDisplay(QStringView shownText)
{
    QString stored(shownText.size(), Qt::Uninitialized);
    QChar *out = stored.data();
    for (QChar c : shownText)
        *out++ = entities::symbolLetterForUnicode(c).value_or(c);
    return stored;
}

QList<FormatRange> formatRanges(const QTextDocument &document, int from, int to)
{
    QList<FormatRange> ranges;
    forEachFormatRange(document, from, to,
                       [&ranges](const FormatRange &range) { ranges.append(range); });
    return ranges;
}

void setFormatColor(QTextCharFormat &format, const Color &color)
{
    if (color.automatic)
        format.clearForeground();
    else
        format.setForeground(QColor(color.red, color.green, color.blue));
    setScriptAlignment(format, color);
}

void setScriptAlignment(QTextCharFormat &format, const Color &color)
{
    switch (scriptLevel(color)) {
    case ScriptLevel::Superscript:
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        break;
    case ScriptLevel::Subscript:
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        break;
    case ScriptLevel::Normal:
        format.setVerticalAlignment(QTextCharFormat::AlignNormal);
        break;
    }
}

void setFormatFace(QTextCharFormat &format, const QString &face)
{
    format.setProperty(kFaceProperty, face);
    // No family named Symbol on screen: on Linux it resolves to fonts that draw Latin letters,
    // or nothing at all for the Unicode Greek shown instead. The plain face is the one set back
    // after every Greek letter and by "Normal"; shown as itself, a sentence would change its
    // font halfway, so it looks like the default face it stands for.
    if (face.isEmpty() || face == kSymbolFace || face == kPlainFace)
        format.clearProperty(QTextFormat::FontFamilies);
    else
        format.setFontFamilies(QStringList{face});
}

QTextCharFormat charFormatFor(const CharAttrs &attrs)
{
    QTextCharFormat format;
    format.setFontWeight(attrs.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(attrs.italic);
    format.setFontUnderline(attrs.underline);
    format.setFontStrikeOut(attrs.strikeout);
    setFormatColor(format, attrs.color);
    setFormatFace(format, attrs.face);
    return format;
}

CharAttrs attrsFor(const QTextCharFormat &format)
{
    CharAttrs attrs;
    // Semi-bold counts: Qt 5 wrote bold as font-weight 600 in its HTML.
    attrs.bold = format.fontWeight() >= QFont::DemiBold;
    attrs.italic = format.fontItalic();
    attrs.underline = format.fontUnderline();
    attrs.strikeout = format.fontStrikeOut();
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        const QBrush brush = format.foreground();
        if (brush.style() != Qt::NoBrush) {
            const QColor c = brush.color().toRgb();
            attrs.color = Color::rgb(quint8(c.red()), quint8(c.green()), quint8(c.blue()));
        }
    }
    if (format.hasProperty(kFaceProperty)) {
        attrs.face = format.stringProperty(kFaceProperty);
    } else {
        const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
        attrs.face = families.value(0);
    }
    return attrs;
}

QChar displayChar(QChar c, const CharAttrs &attrs)
{
    if (!attrs.isGreek())
        return c;
    return toGreekDisplay(QStringView(&c, 1)).front();
}

QTextCharFormat displayFormat(const QTextCharFormat &format)
{
    QTextCharFormat shown = format;
    shown.clearProperty(QTextFormat::ObjectType);
    shown.clearProperty(QTextFormat::ObjectIndex);
    const CharAttrs attrs = attrsFor(format);
    setFormatColor(shown, attrs.color);
    setFormatFace(shown, attrs.face);
    return shown;
}

bool convertSymbolLetters(QTextCursor &cursor, int from, int to, bool toGreek)
{
    struct Change
    {
        int start;
        QString text;
        QTextCharFormat format;
    };
    QTextDocument &document = *cursor.document();
    QList<Change> changes;
    QTextCursor reader(&document);
    forEachFormatRange(document, from, to, [&](const FormatRange &range) {
        if (!attrsFor(range.format).isGreek())
            return;
        reader.setPosition(range.start);
        reader.setPosition(range.start + range.length, QTextCursor::KeepAnchor);
        const QString text = reader.selectedText();
        const QString converted = toGreek ? toGreekDisplay(text) : fromGreekDisplay(text);
        if (converted != text)
            changes.append({range.start, converted, range.format});
    });
    // Same lengths in and out, so the positions taken above stay right.
    for (const Change &change : std::as_const(changes)) {
        cursor.setPosition(change.start);
        cursor.setPosition(change.start + int(change.text.size()), QTextCursor::KeepAnchor);
        cursor.insertText(change.text, change.format);
    }
    return !changes.isEmpty();
}

namespace {

// Inserts a description's text in pieces: each in the format most runs have, the other runs
// formatted afterwards. Every insertion into a QTextDocument costs alike, long or short (it
// splits a fragment, looks its format up in the document's table, moves every cursor), and a
// run at a time that is tens of thousands of insertions for a long description. A piece at a
// time, the text shown is never held whole beside the document's own copy.
class DescriptionInserter
{
public:
    DescriptionInserter(QTextCursor &cursor, const CharAttrs *common)
        : m_cursor(cursor), m_writer(cursor.document()), m_common(common),
          m_origin(cursor.position())
    {
    }

    void insert(const Description &description)
    {
        m_shown.reserve(std::min(description.length() + 1, kPiece));
        for (const Run run : description.runs()) {
            m_attrs = &run.attrs;
            m_greek = run.attrs.isGreek();
            m_spanStart = m_shown.size();
            const QStringView text = run.text;
            qsizetype start = 0;
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar c = text[i];
                // The LF of a CR LF belongs to the CR's break, even in the next run.
                if (m_afterCr && c == u'\n') {
                    m_afterCr = false;
                    start = i + 1;
                    continue;
                }
                m_afterCr = false;
                if (!isBreak(c))
                    continue;
                append(text.sliced(start, i - start));
                m_shown += QChar::ParagraphSeparator;
                m_afterCr = c == u'\r';
                start = i + 1;
            }
            append(text.sliced(start));
            endSpan();
        }
        flush();
    }

private:
    static constexpr qsizetype kPiece = 32 * 1024;

    void append(QStringView text)
    {
        while (!text.isEmpty()) {
            qsizetype n = std::min(text.size(), kPiece - m_shown.size());
            // A surrogate pair stays in one piece.
            if (n > 0 && n < text.size() && text[n - 1].isHighSurrogate())
                --n;
            if (n <= 0) {
                endSpan();
                flush();
                continue;
            }
            if (m_greek)
                m_shown += toGreekDisplay(text.first(n));
            else
                m_shown += text.first(n);
            text = text.sliced(n);
        }
    }

    void endSpan()
    {
        if (m_shown.size() > m_spanStart)
            m_spans.append(Span{int(m_spanStart), int(m_shown.size()), m_attrs});
        m_spanStart = m_shown.size();
    }

    void flush()
    {
        if (m_shown.isEmpty())
            return;
        m_cursor.insertText(m_shown, formatOf(m_common));
        for (const Span &span : std::as_const(m_spans)) {
            if (span.attrs == m_common)
                continue;
            m_writer.setPosition(m_origin + span.start);
            m_writer.setPosition(m_origin + span.end, QTextCursor::KeepAnchor);
            m_writer.setCharFormat(formatOf(span.attrs));
        }
        m_origin += int(m_shown.size());
        m_shown.resize(0);
        m_spans.clear();
        m_spanStart = 0;
    }

    // Each distinct format is made once, not once per run.
    const QTextCharFormat &formatOf(const CharAttrs *attrs)
    {
        auto it = m_formats.constFind(attrs);
        if (it == m_formats.constEnd())
            it = m_formats.insert(attrs, charFormatFor(*attrs));
        return *it;
    }

    struct Span
    {
        int start;
        int end;
        const CharAttrs *attrs; // into the description's table of distinct attributes
    };

    QTextCursor &m_cursor;
    QTextCursor m_writer;
    const CharAttrs *m_common;
    int m_origin;
    QString m_shown;
    QList<Span> m_spans;
    QHash<const CharAttrs *, QTextCharFormat> m_formats;
    const CharAttrs *m_attrs = nullptr;
    bool m_greek = false;
    qsizetype m_spanStart = 0;
    bool m_afterCr = false;
};

} // namespace

void insertDescription(QTextCursor &cursor, const Description &description)
{
    if (description.isEmpty())
        return;
    // The attributes most runs have: their runs need no second pass.
    QHash<const CharAttrs *, qsizetype> runsOf;
    const CharAttrs *common = &description.runs().first().attrs;
    for (const Run run : description.runs()) {
        if (++runsOf[&run.attrs] > runsOf.value(common))
            common = &run.attrs;
    }
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    DescriptionInserter(cursor, common).insert(description);
    cursor.endEditBlock();
}

Description readDescription(const QTextDocument &document)
{
    return readDescription(document, 0, document.characterCount());
}

Description readDescription(const QTextDocument &document, int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, document.characterCount());
    // A paragraph break takes two characters in the description, one in the document.
    const qsizetype length = std::max(to - from, 0);
    DescriptionReader reader(length + length / 16 + 2);
    forEachFormatRange(document, from, to,
                       [&reader](const FormatRange &range) { reader.read(range); });
    return reader.finish();
}

} // namespace luve
