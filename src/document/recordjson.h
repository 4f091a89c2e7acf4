// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/jsonwriter.h"
#include "base/result.h"
#include "document/projectrecord.h"

#include <QJsonObject>
#include <QStringList>

namespace luve {

// The entry as JSON (the form `lumaverbund-cli show` prints and `write` takes, and the crash
// recovery copy): texts, the description as text, markup and runs, keyword lines, grid rows
// from row 1. Warnings go under "warnings" (always present, possibly empty).
// Written as it is made, the key order of QJsonDocument; recordToJson() reads it back.
void writeRecordJson(JsonWriter &out, const ProjectRecord &record,
                     const QStringList &warnings = {});
QJsonObject recordToJson(const ProjectRecord &record, const QStringList &warnings = {});

// The reverse; a missing key counts as empty, an unknown key or a value of the wrong kind is
// refused with a German message. "warnings" is accepted and ignored.
Result<ProjectRecord> recordFromJson(const QJsonObject &json);

} // namespace luve
