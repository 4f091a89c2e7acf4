#include "cli/reportcommand.h"
namespace luve::cli {
int runReportCommand(int, char *[]) { return 2; }
} // namespace luve::cli
