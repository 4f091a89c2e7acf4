// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace luve::cli {

// `lumaverbund-cli check PATH...`: the entry rules over files and folders of files.
int runCheckCommand(int argc, char *argv[]);

} // namespace luve::cli
