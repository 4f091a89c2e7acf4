// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QSize>
#include <QString>

namespace luve {

// The university's logo, as the office names it for the book and the site: a PNG or an SVG
// image, told apart by its content, not its name.
struct Logo
{
    QByteArray bytes; // the file as it is
    bool svg = false;
    QSize size; // a PNG's pixels; invalid for an SVG

    // "png" or "svg"
    QString suffix() const;
    // "image/png" or "image/svg+xml"
    QString mediaType() const;
};

// A logo is a small picture; anything larger is not one.
constexpr qint64 kLogoMaxBytes = 2 * 1024 * 1024;

// Reads the logo. Fails with a German message naming the file when it can't be read, is larger
// than kLogoMaxBytes, or is neither a PNG that decodes nor an SVG document.
Result<Logo> readLogo(const QString &path);

} // namespace luve
