// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/webaddress.h"

#include <QUrl>

namespace luve {

// Trims the ends first, so blanks around an address do no harm while inner ones reject it, then
// has QUrl parse strictly and returns the encoded form, which is pure ASCII.
QString webAddress(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    for (QChar c : trimmed) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return {};
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return {};
    return QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded));
}

} // namespace luve
