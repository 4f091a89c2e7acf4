// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace luve::cli {

// `lumaverbund-cli table PATH... -o OUT.xlsx|OUT.csv`: the overview of projects, people and
// publications for sorting and filtering.
int runTableCommand(int argc, char *argv[]);

} // namespace luve::cli
