// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace luve::cli {

// `lumaverbund-cli report FILE (-o OUT.pdf | --text)`. Called before any application object
// exists, since the report needs a QGuiApplication and the other commands don't.
int runReportCommand(int argc, char *argv[]);

} // namespace luve::cli
