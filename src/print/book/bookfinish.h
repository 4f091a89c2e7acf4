// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/outputfile.h"
#include "base/result.h"
#include "print/book/bookpage.h"

#include <QDate>
#include <QString>

#include <vector>

// The book's last step: the PDF's pages in their order, and its outline.
namespace luve::book {

struct OutlineItem
{
    QString title;
    Place place;
    int level = 0; // 0: at the top; 1 below the item of level 0 before it; and so on
};

// Moves the title page and the contents to the front and adds the outline (bookmarks) and the
// links, which QPdfWriter can't write itself, into the output file out. Pages are given by
// their printed numbers, which are their places in the finished book. The file is dated date,
// and its ID comes from its content.
Result<void> finishPdf(const QString &written, OutputFile &out, int frontPages,
                       const std::vector<OutlineItem> &outline, const std::vector<Link> &links,
                       const QDate &date);

} // namespace luve::book
