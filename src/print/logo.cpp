// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/logo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QXmlStreamReader>

namespace luve {

namespace {

// Loads a logo file and tells PNG from SVG by its bytes. readLogo goes from cheap checks to costly
// ones: opening, size, reading, then decoding as PNG or parsing as XML. The first failure returns
// a German message with the path. On success the svg flag decides what suffix and mediaType
// answer.
bool isSvgDocument(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // The root element must be SVG's; the rest must be well formed.
            if (xml.name() != u"svg" || xml.namespaceUri() != u"http://www.w3.org/2000/svg")
                return false;
            // Reading on to the end brings out errors behind the root's start tag, such as an
            // unclosed element. An error also makes atEnd true, so the loop ends.
            while (!xml.atEnd())
                xml.readNext();
            return !xml.hasError();
        }
    }
    return false;
}

} // namespace

QString Logo::suffix() const
{
    return svg ? QStringLiteral("svg") : QStringLiteral("png");
}

QString Logo::mediaType() const
{
    return svg ? QStringLiteral("image/svg+xml") : QStringLiteral("image/png");
}

Result<Logo> readLogo(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Error{QStringLiteral("Das Logo „%1“ kann nicht geöffnet werden: %2")
                         .arg(shown, file.errorString())};
    }
    // Made ahead because two checks return it; the limit shows as 2 MB.
    const Error tooLarge{QStringLiteral("Das Logo „%1“ ist größer als %2 MB; ein Logo ist ein "
                                        "kleines Bild.")
                             .arg(shown, QString::number(kLogoMaxBytes / (1024 * 1024)))};
    if (file.size() > kLogoMaxBytes)
        return tooLarge;
    Logo logo;
    // One byte beyond the limit is enough to tell: 2097152 bytes pass, 2097153 are too many, and
    // the rest of a huge file stays unread.
    logo.bytes = file.read(kLogoMaxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        return Error{QStringLiteral("Das Logo „%1“ kann nicht gelesen werden: %2")
                         .arg(shown, file.errorString())};
    }
    // A file that grew since its size was asked, or a device without one.
    if (logo.bytes.size() > kLogoMaxBytes)
        return tooLarge;
    if (logo.bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        // Decoded whole: a PNG broken behind its header would show as a broken image.
        QBuffer buffer(&logo.bytes);
        QImageReader reader(&buffer, "png");
        const QImage image = reader.read();
        if (image.isNull()) {
            return Error{QStringLiteral("Das Logo „%1“ ist ein beschädigtes PNG-Bild.")
                             .arg(shown)};
        }
        // Just the PNG branch sets the size; for an SVG it keeps QSize's invalid default.
        logo.size = image.size();
        return logo;
    }
    if (isSvgDocument(logo.bytes)) {
        logo.svg = true;
        return logo;
    }
    return Error{QStringLiteral("Das Logo „%1“ ist weder ein PNG- noch ein SVG-Bild.").arg(shown)};
}

} // namespace luve
