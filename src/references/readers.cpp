#include "references/readers.h"
#include "base/failurecause.h"

#include "projectfile/cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

namespace luve {

ReferenceFormat detectReferenceFormat(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i).isSpace() || text.at(i) == QChar(0xFEFF)))
        ++i;
    if (i < text.size() && (text.at(i) == u'[' || text.at(i) == u'{')) {
        // JSON: "[" then "{" or "]", or "{" then a quoted key.
        const QChar open = text.at(i);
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
    return QList<Reference>();
}

Result<QList<Reference>> readReferences(const QString &text, const QString &name)
{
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
    if (file.error() != QFileDevice::NoError)
        return Error{QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2")
                         .arg(path, failureCause(file))};
    return readReferences(decodeReferenceBytes(bytes), name);
}

QString normalizedDoi(QStringView text)
{
    // Prefixes as reference managers and users write them, in any order they come in:
    // "doi:https://doi.org/10..." too.
    static const char16_t *const prefixes[] = {u"doi:",        u"https://",     u"http://",
                                               u"dx.doi.org/", u"www.doi.org/", u"doi.org/"};
    QStringView rest = text.trimmed();
    bool scheme = false;  // "https://" was there
    bool address = false; // and a doi.org host after it, or the host alone
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (const char16_t *prefix : prefixes) {
            const QStringView p(prefix);
            if (rest.startsWith(p, Qt::CaseInsensitive)) {
                rest = rest.sliced(p.size()).trimmed();
                scheme = scheme || p.endsWith(u"//");
                address = address || p.endsWith(u"doi.org/");
                stripped = true;
            }
        }
    }
    static const QRegularExpression doi(QStringLiteral("^10\\.[0-9]{4,9}/\\S+$"));
    if ((scheme && !address) || !doi.match(rest).hasMatch())
        return {};
    // An address carries the DOI percent-encoded: "10.1000%2Fabc" is "10.1000/abc". A bare
    // DOI may hold a "%" of its own.
    const QString value = address ? QUrl::fromPercentEncoding(rest.toUtf8()) : rest.toString();
    return value.toLower();
}

} // namespace luve
