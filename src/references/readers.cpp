// SPDX-License-Identifier: GPL-3.0-or-later
#include "references/readers.h"
#include "base/failurecause.h"

#include "projectfile/cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace luve {

// Recognises the format of a reference text and passes the text to the matching reader. A file
// takes the longest path: readReferenceFile loads the bytes, decodeReferenceBytes makes text of
// them, and readReferences asks detectReferenceFormat and calls referencesInText. Detection looks
// at the start of the text first and searches the rest only when the start decides nothing.
ReferenceFormat detectReferenceFormat(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i).isSpace() || text.at(i) == QChar(0xFEFF)))
        ++i;
    if (i < text.size() && (text.at(i) == u'[' || text.at(i) == u'{')) {
        // JSON: "[" then "{" or "]", or "{" then a quoted key.
        const QChar open = text.at(i);
        // The second character decides, so that "[1] Müller" or a loose brace in ordinary text is
        // not taken for JSON.
        qsizetype j = i + 1;
        while (j < text.size() && text.at(j).isSpace())
            ++j;
        if (j < text.size() && ((open == u'[' && (text.at(j) == u'{' || text.at(j) == u']')) ||
                                (open == u'{' && text.at(j) == u'"')))
            return ReferenceFormat::CslJson;
    }
    // RIS starts with its type line; blank lines and a byte-order mark may come before it.
    if (text.mid(i).startsWith(u"TY") && i + 2 < text.size()) {
        qsizetype j = i + 2;
        while (j < text.size() && text.at(j) == u' ')
            ++j;
        // At least one blank must stand between "TY" and the hyphen, so "TY-" does not count.
        if (j > i + 2 && j < text.size() && text.at(j) == u'-')
            return ReferenceFormat::Ris;
    }
    if (hasBibtexEntry(text))
        return ReferenceFormat::BibTeX;
    // Some databases put a few header lines before the first entry.
    static const QRegularExpression ris(QStringLiteral("^TY {1,2}-"),
                                        QRegularExpression::MultilineOption);
    if (ris.match(text).hasMatch())
        return ReferenceFormat::Ris;
    return ReferenceFormat::None;
}

QString decodeReferenceBytes(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8(bytes);
    // One invalid sequence is enough to decode all the bytes anew as Windows-1252; the text
    // decoded so far is dropped.
    if (!utf8.hasError())
        return text;
    return cp1252::decode(bytes);
}

Result<QList<Reference>> referencesInText(const QString &text)
{
    switch (detectReferenceFormat(text)) {
    case ReferenceFormat::BibTeX:
        return readBibtex(text);
    case ReferenceFormat::Ris:
        return readRis(text);
    case ReferenceFormat::CslJson:
        return readCslJson(text.toUtf8());
    case ReferenceFormat::None:
        break;
    }
    // An unknown format is a success with no references, not an error.
    return QList<Reference>();
}

Result<QList<Reference>> readReferences(const QString &text, const QString &name)
{
    // Asked before reading, because referencesInText gives the same empty list for an unknown
    // format and for a file without entries, and the messages differ.
    if (detectReferenceFormat(text) == ReferenceFormat::None)
        return Error{QStringLiteral("%1 enthält weder BibTeX noch RIS noch CSL-JSON.").arg(name)};
    Result<QList<Reference>> read = referencesInText(text);
    if (!read)
        return Error{name + QStringLiteral(": ") + read.error()};
    if (read->isEmpty())
        return Error{QStringLiteral("%1 enthält keine Literaturangabe.").arg(name)};
    return read;
}

Result<QList<Reference>> readReferenceFile(const QString &path)
{
    QFile file(path);
    const QString name = QStringLiteral("Die Datei „%1“").arg(QFileInfo(path).fileName());
    if (!file.open(QIODevice::ReadOnly))
        return Error{QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden: %2")
                         .arg(path, failureCause(file))};
    const QByteArray bytes = file.readAll();
    // readAll returns what it got up to a failure, so only the error state tells a cut-off file
    // from a whole one.
    if (file.error() != QFileDevice::NoError)
        return Error{QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2")
                         .arg(path, failureCause(file))};
    return readReferences(decodeReferenceBytes(bytes), name);
}

} // namespace luve
