#pragma once

namespace luve::cli {

// `lumaverbund-cli publications FILE... [--doi DOI]`: reference files (BibTeX, RIS, CSL-JSON)
// and DOIs as rows of the publications grid, printed as JSON.
int runPublicationsCommand(int argc, char *argv[]);

} // namespace luve::cli
