// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "markup/description.h"

#include <QStringView>

namespace luve {

// Rebuilds a description from its markup. A non-empty markup gives a description that ends
// in a lone CR; an empty markup gives an empty description. Nothing is ever rejected.
//
// Every line break becomes CR LF, except the ones the export inserts to keep lines short:
// a CR LF right after a space, once more than kWrapLimit markup characters have passed since
// the start or the previous such break, is layout and not content. Saving again writes it
// back at the same place, so the markup stays the same from one save to the next.
Description html2rtf(QStringView markup);

} // namespace luve
