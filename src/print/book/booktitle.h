// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"
#include "print/compilation.h"

#include <QImage>
#include <QString>

#include <memory>

class QPainter;
class QSvgRenderer;

// The book's title page.
namespace luve::book {

// The university's logo and name at the top, then the title, the subtitle, the date and the
// number of entries. The logo is read before the pages are laid out, so one that can't be read
// fails the book at once.
class TitlePage
{
public:
    static Result<TitlePage> make(const CompileOptions &options, int entries);
    TitlePage(TitlePage &&) noexcept;
    TitlePage &operator=(TitlePage &&) noexcept;
    ~TitlePage();

    void paint(QPainter &painter) const;

private:
    TitlePage() = default;

    QString m_university;
    QString m_title;
    QString m_subtitle;
    QString m_date;
    int m_entries = 0;
    QImage m_image;                      // a logo of pixels
    std::unique_ptr<QSvgRenderer> m_svg; // a drawn logo, painted as lines and areas
};

} // namespace luve::book
