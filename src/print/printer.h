// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

class QTextDocument;

namespace luve {

// Prints on the system's default printer as one job titled "Lumaverbund", over as many pages
// as the text needs, without asking anything.
Result<void> printReport(const QTextDocument &report);

} // namespace luve
