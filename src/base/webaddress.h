// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace luve {

// An address the office gives for a link on its pages (Impressum, Datenschutz ...), as a page
// may carry it: an http or https address with a host, percent-encoded where it must be. Empty
// for anything else: a "javascript:" or "file:" address, one without a scheme or host, or text
// with blanks or control characters in it.
QString webAddress(QStringView text);

} // namespace luve
