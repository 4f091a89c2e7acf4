// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "markup/description.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace luve {

// The description as a byte stream with every character attribute: the clipboard's form of a
// copied selection, so that copying and pasting inside the program loses nothing.

// The mime type the stream travels under.
QString descriptionMimeType();

QByteArray descriptionToBytes(const Description &description);
// Nothing for bytes of another version or cut short.
std::optional<Description> descriptionFromBytes(const QByteArray &bytes);

} // namespace luve
