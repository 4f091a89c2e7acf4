// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/doi.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace luve {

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

DoiInText findDoi(QStringView text)
{
    static const QRegularExpression doi(
        QStringLiteral("(?:doi:\\s*|https?://(?:dx\\.)?doi\\.org/)10\\.[0-9]{4,9}/\\S+"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = doi.match(text);
    if (!match.hasMatch())
        return {};
    QStringView found = match.capturedView();
    // The sentence around it may end right behind it, or a bracket around it. A bracket the
    // DOI opened is its own: "10.1002/(SICI)1097-4636(199706)".
    for (;;) {
        if (found.isEmpty())
            break;
        const QChar last = found.back();
        const bool stray = (last == u')' && found.count(u'(') < found.count(u')')) ||
                           (last == u']' && found.count(u'[') < found.count(u']'));
        if (!stray && !QStringView(u".,;:").contains(last))
            break;
        found.chop(1);
    }
    DoiInText in;
    in.doi = normalizedDoi(found);
    if (in.doi.isEmpty())
        return {};
    in.start = match.capturedStart();
    in.length = found.size();
    return in;
}

QString doiAddress(const QString &doi)
{
    QString path;
    const QStringList parts = doi.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (i > 0) {
            const bool dots = part == u"." || part == u"..";
            path += dots ? QStringLiteral("%2F") : QStringLiteral("/");
        }
        path += QString::fromLatin1(QUrl::toPercentEncoding(part));
    }
    return QStringLiteral("https://doi.org/") + path;
}

} // namespace luve
