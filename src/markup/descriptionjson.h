#pragma once

#include "base/result.h"
#include "markup/description.h"

#include <QJsonObject>
#include <QJsonValue>

namespace luve {

// {"text": ..., "markup": ..., "runs": [{"text","bold","italic","underline","strikeout","color","face"}]}
// color is "auto" or "#rrggbb"; face "" is the default face.
QJsonObject descriptionToJson(const Description &description);

// Accepts {"runs": [...]}, {"markup": "..."} (imported) or {"text": "..."} (plain), in that
// order of preference; a missing or null value is the empty description.
Result<Description> descriptionFromJson(const QJsonValue &value);

} // namespace luve
