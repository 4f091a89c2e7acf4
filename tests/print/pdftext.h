// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads a PDF's text back with pdftotext (poppler-utils), as a person copying it out would.

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <optional>

namespace luvetest {

// The text of every page; pages are separated by form feeds. Empty when pdftotext failed.
// Options such as "-layout" or a page range go to pdftotext as they are. The text is taken as
// pdftotext finds it: a ligature glyph ("ﬀ" for "ff") stays the one code point it is, as it
// would for anyone searching the PDF.
inline std::optional<QString> pdfText(const QString &path, const QStringList &options = {})
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  options + QStringList{QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                        QStringLiteral("-")});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Whether the text holds a ligature code point (U+FB00 to U+FB06).
inline bool hasLigature(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06)
            return true;
    }
    return false;
}

// A word as pdftotext -bbox finds it on a page: its text and its box in points, y from the top
// of the page down.
struct PdfWord
{
    int page = 0; // from 1
    QString text;
    QRectF box;
};

inline std::optional<QList<PdfWord>> pdfWords(const QString &path, const QStringList &options = {})
{
    const std::optional<QString> xhtml =
        pdfText(path, options + QStringList{QStringLiteral("-bbox")});
    if (!xhtml)
        return std::nullopt;
    QList<PdfWord> words;
    QXmlStreamReader xml(*xhtml);
    int page = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"page") {
            ++page;
        } else if (xml.name() == u"word") {
            const QXmlStreamAttributes a = xml.attributes();
            const qreal x0 = a.value(QStringLiteral("xMin")).toDouble();
            const qreal y0 = a.value(QStringLiteral("yMin")).toDouble();
            const qreal x1 = a.value(QStringLiteral("xMax")).toDouble();
            const qreal y1 = a.value(QStringLiteral("yMax")).toDouble();
            words.append({page, xml.readElementText(), QRectF(QPointF(x0, y0), QPointF(x1, y1))});
        }
    }
    if (xml.hasError())
        return std::nullopt;
    return words;
}

// The number of pages, from pdfinfo; 0 when it could not read the file.
inline int pdfPageCount(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return 0;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return 0;
}

// The text's lines with the blanks at either end removed: pdftotext keeps the words and
// their order, not the leading blanks.
inline QStringList trimmedLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(u'\n'))
        lines.append(line.trimmed());
    return lines;
}

// The lines that hold anything but blanks, trimmed: what a PDF's text can be compared on.
inline QStringList nonEmptyTrimmed(const QStringList &lines)
{
    QStringList result;
    for (const QString &line : lines) {
        if (!line.trimmed().isEmpty())
            result.append(line.trimmed());
    }
    return result;
}

} // namespace luvetest
