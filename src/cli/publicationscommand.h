// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace luve::cli {

// `lumaverbund-cli publications FILE... [--doi DOI] [--orcid ID [--jahr YYYY]]`: reference
// files (BibTeX, RIS, CSL-JSON), DOIs and a person's works at ORCID as rows of the
// publications grid, printed as JSON.
int runPublicationsCommand(int argc, char *argv[]);

} // namespace luve::cli
