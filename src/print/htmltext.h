// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/projectrecord.h"
#include "markup/description.h"

#include <QString>
#include <QStringView>

#include <functional>

namespace luve {

// The pieces of HTML every web output of the report shares.

// Text made safe for HTML text and attribute values; characters no program can show become
// U+FFFD.
QString htmlEscaped(QStringView text);
// The description as HTML paragraphs: bold, italic, <sup>, <sub>, Greek as Unicode letters,
// each paragraph mark and line break a new paragraph.
QString descriptionHtml(const Description &description);
// Where an entry's keywords and scientists lead, such as to their line in an index: an address,
// or empty for none. Without a function, nothing is a link.
struct EntryLinks
{
    std::function<QString(const QString &keyword)> keyword;
    // The scientist row's cells.
    std::function<QString(const QString &surname, const QString &first)> person;
};

// Text with each DOI in it a link to doi.org (see findDoi), the rest escaped.
QString doiLinkedHtml(QStringView text);

// An entry below its heading: the fields as one compact block, the description, then the
// keywords, scientists and publications as lists, each under a heading of the given level.
// Empty rows and empty lists are left out. The DOIs in publications are links.
QString entryBodyHtml(const ProjectRecord &record, int headingLevel,
                      const EntryLinks &links = {});

// The style sheet of those pieces.
QString entryStyle();

} // namespace luve
