#pragma once

#include "markup/description.h"

#include <QStringView>

namespace luve {

// Rebuilds a description from its markup. A non-empty markup gives a description that ends
// in a lone CR; an empty markup gives an empty description. Nothing is ever rejected.
Description html2rtf(QStringView markup);

} // namespace luve
