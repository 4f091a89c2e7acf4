#include "markup/descriptionjson.h"
namespace luve {
QJsonObject descriptionToJson(const Description &) { return {}; }
Result<Description> descriptionFromJson(const QJsonValue &) { return Description(); }
} // namespace luve
