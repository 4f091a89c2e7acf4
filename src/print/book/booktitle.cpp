// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/book/booktitle.h"

#include "print/book/bookpage.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace luve::book {

namespace {

// The room the logo may take at the top of the title page; it keeps its proportions.
constexpr qreal kLogoWidth = 200;
constexpr qreal kLogoHeight = 80;

// The largest area of the logo's proportions within 200 by 80 points, centred over the body. Small
// logos grow too: 1000 by 200 becomes 200 by 40, 300 by 300 becomes 80 by 80, and 50 by 20 becomes
// 200 by 80.
QRectF fitted(QSizeF size)
{
    if (size.isEmpty())
        return {};
    size.scale(kLogoWidth, kLogoHeight, Qt::KeepAspectRatio);
    return QRectF(kBody.center().x() - size.width() / 2, kBody.top(), size.width(), size.height());
}

} // namespace

// Defined here because the header only declares QSvgRenderer, and the unique_ptr needs the whole
// type to delete it.
TitlePage::TitlePage(TitlePage &&) noexcept = default;
TitlePage &TitlePage::operator=(TitlePage &&) noexcept = default;
TitlePage::~TitlePage() = default;

Result<TitlePage> TitlePage::make(const CompileOptions &options, int entries)
{
    TitlePage page;
    // A name of nothing but spaces becomes empty here, and paint() then leaves it out.
    page.m_university = printable(options.office.universityName.simplified());
    page.m_title = printable(options.title);
    page.m_subtitle = printable(options.subtitle);
    page.m_date = reportDate(options.date);
    page.m_entries = entries;

    const QString logo = options.office.logoPath;
    // A report without a logo is no error: both logo members stay empty.
    if (logo.isEmpty())
        return page;
    // The ending alone picks the reader, in either case: "Logo.SVG" is read as a drawing.
    const QString suffix = QFileInfo(logo).suffix().toLower();
    QString why;
    if (suffix == u"svg" || suffix == u"svgz") {
        page.m_svg = std::make_unique<QSvgRenderer>(logo);
        // A drawing without a default size is refused, since paint() falls back on that size when
        // the view box is empty.
        if (!page.m_svg->isValid() || page.m_svg->defaultSize().isEmpty())
            why = QStringLiteral("keine lesbare SVG-Datei");
    } else {
        QImageReader reader(logo);
        page.m_image = reader.read();
        if (page.m_image.isNull())
            why = QStringLiteral("kein lesbares Bild (PNG oder SVG)");
    }
    if (!why.isEmpty()) {
        return Error{QStringLiteral("Das Logo „%1“ lässt sich nicht auf die Titelseite setzen: %2.")
                         .arg(nativePath(logo), why)};
    }
    return page;
}

void TitlePage::paint(QPainter &p) const
{
    qreal y = kBody.top();
    if (m_svg) {
        const QRectF area = fitted(m_svg->viewBoxF().size().isEmpty() ? QSizeF(m_svg->defaultSize())
                                                                      : m_svg->viewBoxF().size());
        m_svg->render(&p, area);
        y = area.bottom() + 14;
    } else if (!m_image.isNull()) {
        const QRectF area = fitted(m_image.size());
        p.drawImage(area, m_image);
        y = area.bottom() + 14;
    }
    p.setPen(Qt::black);
    // Starts as an area of no height at y, so the title's position can be worked out even when no
    // name is drawn.
    QRectF used(kBody.left(), y, kBody.width(), 0);
    if (!m_university.isEmpty()) {
        p.setFont(bookFont(kSans, 14, true));
        // The tall area and TextDontClip let a long name wrap over as many lines as it needs; used
        // then tells how far down it reached.
        p.drawText(QRectF(kBody.left(), y, kBody.width(), kPaper.height()),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip,
                   m_university, &used);
    }
    // The title stands where it always stood, unless the university's name reaches down there.
    const qreal titleTop = std::max(kPaper.height() * 0.28, used.bottom() + 36);
    p.setFont(bookFont(kSans, 26, true));
    p.drawText(QRectF(kBody.left(), titleTop, kBody.width(), 200),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_title, &used);
    // Without a subtitle, used still holds the title's area, and the date keeps its distance from
    // that.
    if (!m_subtitle.isEmpty()) {
        p.setFont(bookFont(kSerif, 14));
        p.drawText(QRectF(kBody.left(), used.bottom() + 16, kBody.width(), 120),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_subtitle, &used);
    }
    p.setFont(bookFont(kSerif, 11));
    // About 522 points down, or lower when the text above ends less than 24 points before that.
    p.drawText(QRectF(kBody.left(), std::max(kPaper.height() * 0.62, used.bottom() + 24),
                      kBody.width(), 60),
               Qt::AlignHCenter | Qt::AlignTop, m_date + u'\n' + entriesText(m_entries));
}

} // namespace luve::book
