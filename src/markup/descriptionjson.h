// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/jsonwriter.h"
#include "base/result.h"
#include "markup/description.h"

#include <QJsonObject>
#include <QJsonValue>

namespace luve {

// {"text": ..., "markup": ..., "runs":
// [{"text","bold","italic","underline","strikeout","color","face"}]} color is "auto" or "#rrggbb";
// face "" is the default face. Written as it is made; descriptionToJson() is the same read back as
// an object.
void writeDescriptionJson(JsonWriter &out, const Description &description);
QJsonObject descriptionToJson(const Description &description);

// Accepts {"runs": [...]}, {"markup": "..."} (imported) or {"text": "..."} (plain), in that
// order of preference; a missing or null value is the empty description.
Result<Description> descriptionFromJson(const QJsonValue &value);

} // namespace luve
