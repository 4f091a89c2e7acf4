#include "markup/import.h"
namespace luve {
Description html2rtf(QStringView markup) { return Description::plain(markup.toString()); }
} // namespace luve
