// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace luve::cli {

// `lumaverbund-cli compile PATH... -o OUT.pdf|OUT.html`. Called before any application object
// exists: the PDF needs a QGuiApplication.
int runCompileCommand(int argc, char *argv[]);

} // namespace luve::cli
