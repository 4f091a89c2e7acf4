#include "markup/entities.h"
namespace luve::entities {
std::optional<QStringView> umlautEntity(QChar) { return std::nullopt; }
std::optional<QChar> umlautFor(QStringView) { return std::nullopt; }
std::optional<QStringView> greekEntity(QChar) { return std::nullopt; }
std::optional<QChar> greekLetterFor(QStringView) { return std::nullopt; }
std::optional<QChar> unicodeGreekFor(QChar) { return std::nullopt; }
std::optional<QChar> symbolLetterForUnicode(QChar) { return std::nullopt; }
} // namespace luve::entities
