#pragma once

#include "document/projectrecord.h"
#include "markup/description.h"

#include <QString>
#include <QStringView>

namespace luve {

// The pieces of HTML every web output of the report shares.

// Text made safe for HTML text and attribute values; characters no program can show become
// U+FFFD.
QString htmlEscaped(QStringView text);
// The description as HTML paragraphs: bold, italic, <sup>, <sub>, Greek as Unicode letters,
// each paragraph mark and line break a new paragraph.
QString descriptionHtml(const Description &description);
// An entry below its heading: the fields as one compact block, the description, then the
// keywords, scientists and publications as lists, each under a heading of the given level.
// Empty rows and empty lists are left out.
QString entryBodyHtml(const ProjectRecord &record, int headingLevel);

// The style sheet of those pieces.
QString entryStyle();

} // namespace luve
