// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/officesettings.h"

namespace luve {

// The office's settings as the window uses them (the Projekt page's link, the information
// dialog's contacts, the funding list). The program reads them once at start; until then, and
// in a test that sets none, they are the program's own.
const OfficeSettings &windowSettings();
void setWindowSettings(const OfficeSettings &settings);

// Reads the system's and the user's lumaverbund.conf for the window. What is wrong in them is
// told as a warning on the terminal, not in a box at every start.
void loadWindowSettings();

} // namespace luve
