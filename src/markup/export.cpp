#include "markup/export.h"
namespace luve {
QString rtf2html(const Description &description) { return description.plainText(); }
} // namespace luve
