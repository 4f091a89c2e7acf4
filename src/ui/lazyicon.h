// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

namespace luve {

// An icon of one picture file whose pixels are `size`, read and decoded only when a picture
// of it is first asked for. QIcon's own addFile decodes at once, even given the size; the
// window icon need not hold up the first window, and on some platforms nothing ever asks.
QIcon lazyIcon(const QString &path, QSize size);

} // namespace luve
