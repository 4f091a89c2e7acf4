// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "print/book/bookpage.h"

#include <QFont>
#include <QString>

#include <vector>

class QPaintDevice;

// The book's contents.
namespace luve::book {

// One line of the contents: its text, its level (0: Fachbereich or index, 1: Institut or
// entry, 2: entry in an Institut) and the place it leads to, which the line links to.
struct ContentsLine
{
    QString text;
    int level = 0;
    bool strong = false;
    Place target;
};

// Sets the contents out page by page, each title wrapped in the room its page number leaves.

// Sets the contents out page by page, each title wrapped in the room its page number leaves.
// Counting and painting take the same road, so the pages counted are the pages painted.
class ContentsPages
{
public:
    explicit ContentsPages(QPaintDevice *device);

    int count(const std::vector<ContentsLine> &lines) { return run(lines, nullptr); }
    bool paint(const std::vector<ContentsLine> &lines, Pager &pager)
    {
        return run(lines, &pager) > 0;
    }

private:
    // Returns the number of pages; 0 when a page was refused.
    int run(const std::vector<ContentsLine> &lines, Pager *pager);

    QPaintDevice *m_device;
    QFont m_font;
    QFont m_strong;
    QFont m_heading;
};

} // namespace luve::book
