#pragma once

// Reads a PDF's text back with pdftotext (poppler-utils), as a person copying it out would.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace luvetest {

// The text of every page; pages are separated by form feeds. Ligatures the layout formed
// ("ff" in "Veröffentlichungen") are taken apart again. Empty when pdftotext failed. Options
// such as "-layout" or a page range go to pdftotext as they are.
inline std::optional<QString> pdfText(const QString &path, const QStringList &options = {})
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  options + QStringList{QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                        QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    QString text = QString::fromUtf8(process.readAllStandardOutput());
    for (const auto &[ligature, letters] :
         {std::pair{u'\xFB00', u"ff"}, std::pair{u'\xFB01', u"fi"}, std::pair{u'\xFB02', u"fl"},
          std::pair{u'\xFB03', u"ffi"}, std::pair{u'\xFB04', u"ffl"}})
        text.replace(QChar(ligature), QString::fromUtf16(letters));
    return text;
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
