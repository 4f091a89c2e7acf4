// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/book/bookpdf.h"

#include "base/outputfile.h"
#include "document/caption.h"
#include "print/book/bookcontents.h"
#include "print/book/bookdocuments.h"
#include "print/book/bookfinish.h"
#include "print/book/bookpage.h"
#include "print/book/booktitle.h"

#include <QHashFunctions>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>
#include <utility>
#include <vector>

namespace luve {

using namespace book;

namespace {

// The entries, then the indexes, then the title page and the contents: the last two are moved
// to the front afterwards, once the entries' pages are known.
Result<std::vector<OutlineItem>> writeBook(const Compilation &compilation,
                                           const CompileOptions &options,
                                           const TitlePage &titlePage, QPdfWriter &writer,
                                           Pager &pager, int &frontPages)
{
    const std::vector<EntrySummary> &entries = compilation.entries();
    const QList<DepartmentGroup> &departments = compilation.departments();

    // The lines are put down before any page is known, so their targets start empty. The passes
    // further down fill them in this same order: department, named institute, entries, then the
    // two indexes.
    std::vector<ContentsLine> contents;
    for (const DepartmentGroup &department : departments) {
        contents.push_back({department.heading(), 0, true, {}});
        for (const InstituteGroup &institute : department.institutes) {
            // An institute without a name gets no line of its own, and its entries move up from
            // level 2 to level 1. The outline below follows the same rule.
            const bool named = !institute.name.isEmpty();
            if (named)
                contents.push_back({institute.name, 1, false, {}});
            for (int i = institute.first; i < institute.end; ++i)
                contents.push_back({entries[size_t(i)].heading(), named ? 2 : 1, false, {}});
        }
    }
    contents.push_back({kPersonIndexTitle, 0, true, {}});
    contents.push_back({kKeywordIndexTitle, 0, true, {}});
    ContentsPages contentsPages(&writer);
    // Only the number of pages matters here, and it is needed before the first entry is painted:
    // the entries' printed numbers start after the title page and the contents.
    frontPages = 1 + contentsPages.count(contents);

    std::vector<OutlineItem> outline;
    outline.push_back({kContentsTitle, {2, kBody.top()}, 0});
    // The entries are written first but numbered as if the front pages already stood before them.
    // With three pages of contents frontPages is 4, so the first page painted gets the number 5.
    pager.setNextNumber(frontPages + 1);
    const Styles styles;
    std::vector<Place> entryPlace(entries.size());
    // The next contents line to fill. It moves in step with the loops that built the lines, which
    // relies on each department and each named institute holding at least one entry: a heading's
    // line is filled along with its first entry.
    size_t line = 0;
    for (const DepartmentGroup &department : departments) {
        bool firstInDepartment = true;
        for (const InstituteGroup &institute : department.institutes) {
            const bool named = !institute.name.isEmpty();
            bool firstInInstitute = true;
            for (int i = institute.first; i < institute.end; ++i) {
                const EntrySummary &summary = entries[size_t(i)];
                Result<ProjectRecord> record = compilation.record(i);
                if (!record)
                    return Error{record.error()};
                // Each entry's document is made, painted and dropped before the next is read.
                EntryDocument entry = entryDocument(
                    record.value(), summary, firstInDepartment ? &department : nullptr,
                    named && firstInInstitute ? &institute : nullptr, styles);
                QTextDocument &document = *entry.document;
                // Only a department's first entry starts a new page; the others follow 18 points
                // below the entry before them, if there is room.
                Result<void> flowed =
                    pager.flow(document, firstInDepartment, department.heading(), 18);
                if (!flowed) {
                    // All three texts go in with one call to arg(), so a "%1" inside a heading or
                    // a path is not taken for a placeholder.
                    return Error{
                        QStringLiteral("Der Eintrag „%1“ aus „%2“ passt nicht in den "
                                       "Bericht. %3")
                            .arg(summary.heading(), nativePath(summary.path), flowed.error())};
                }
                // The pager counts from the page its last document began on, so places must be
                // asked for after this entry's flow() and before the next one.
                auto placeOf = [&](int block) {
                    return pager.place(document, document.findBlockByNumber(block));
                };
                // The number stays negative when this entry doesn't open a department; then there
                // is no heading to place and no contents line to use up. The institute below works
                // the same way.
                if (entry.department >= 0) {
                    const Place place = placeOf(entry.department);
                    contents[line++].target = place;
                    outline.push_back({department.heading(), place, 0});
                }
                if (entry.institute >= 0) {
                    const Place place = placeOf(entry.institute);
                    contents[line++].target = place;
                    outline.push_back({institute.name, place, 1});
                }
                const Place place = placeOf(entry.heading);
                // Kept under the entry's own number, by which the indexes refer to it.
                entryPlace[size_t(i)] = place;
                contents[line++].target = place;
                outline.push_back({summary.heading(), place, named ? 2 : 1});
                firstInDepartment = false;
                firstInInstitute = false;
                if (options.progress)
                    options.progress(i + 1, int(entries.size()));
            }
        }
    }

    // The indexes print and link the entries' places, so they can only be made once every entry
    // has been painted. Persons come before keywords, as in the contents lines.
    for (const auto &[title, lines] : {std::pair{kPersonIndexTitle, &compilation.persons()},
                                       std::pair{kKeywordIndexTitle, &compilation.keywords()}}) {
        const IndexDocument index = indexDocument(title, *lines, entries, entryPlace, styles);
        QTextDocument &document = *index.document;
        Result<void> flowed = pager.flow(document, true, title, 0);
        if (!flowed)
            return Error{flowed.error()};
        // The link areas are worked out from the index's own layout and first page, so they are
        // made before the next document flows.
        for (const IndexDocument::Ref &ref : index.refs) {
            pager.link(document.findBlockByNumber(ref.block), ref.from, ref.to,
                       entryPlace[size_t(ref.entry)]);
        }
        // The first block is the empty spacer; the index's title is the block after it.
        const Place place = pager.place(document, document.firstBlock().next());
        contents[line++].target = place;
        outline.push_back({title, place, 0});
    }

    // Numbering starts again for the front pages. The title page counts as page 1 though no number
    // is drawn on it, which makes the contents begin on page 2, where the outline's first item
    // points.
    pager.setNextNumber(1);
    if (!pager.newPage(QString(), false))
        return pageRefused();
    titlePage.paint(pager.painter());
    pager.setNextNumber(2);
    // The contents come last because only now does every line have its target. Ending the painter
    // completes the PDF, so nothing can be drawn after it.
    if (!contentsPages.paint(contents, pager) || !pager.finish())
        return pageRefused();
    return outline;
}

} // namespace

Result<void> writeBookPdf(Compilation compilation, const QString &out,
                          const CompileOptions &options)
{
    // A logo that can't be read ends the run here, before either output file is opened.
    Result<TitlePage> titlePage = TitlePage::make(options, int(compilation.entries().size()));
    if (!titlePage)
        return Error{titlePage.error()};
    OutputFile file(out, QStringLiteral("Die PDF-Datei"));
    // The pages as Qt paints them, before the title page and the contents are moved to the
    // front: a temporary file beside the target too, never committed.
    OutputFile pages(out, QStringLiteral("Die PDF-Datei"));
    if (Result<void> opened = pages.open(); !opened)
        return opened;
    if (Result<void> opened = file.open(); !opened)
        return opened;

    // Qt writes the fonts in the order of a hash, which differs from run to run unless its seed
    // is fixed; the same entries must give the same file.
    QHashSeed::setDeterministicGlobalSeed();
    // These outlive the writer and the pager: finishPdf() needs them after both are gone.
    std::vector<OutlineItem> outline;
    std::vector<Link> links;
    int frontPages = 0;
    {
        // The writer and the pager live only in this block. The pager, made later, goes first, and
        // both are gone before the file they write to is finished and read again.
        QPdfWriter writer(&pages.device());
        writer.setTitle(printable(options.title));
        writer.setCreator(luve::kTitle);
        writer.setResolution(kResolution);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // Without margins the painter's origin is the corner of the paper, from which the body,
        // the running head and the link areas are all measured.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        Pager pager(writer, printable(options.title));
        if (!pager.isActive())
            return file.failure(QStringLiteral("die Seiten lassen sich nicht zeichnen"));
        Result<std::vector<OutlineItem>> written =
            writeBook(compilation, options, titlePage.value(), writer, pager, frontPages);
        if (!written)
            return Error{written.error()};
        outline = std::move(written.value());
        // This empties the pager's list, so it comes after the last link has been made.
        links = pager.takeLinks();
    }
    // Done with before qpdf reads the pages, which takes the most memory of the whole run.
    compilation.release();
    // The painted pages have to be complete before finishPdf() opens them by their path.
    if (Result<void> finished = pages.finish(); !finished)
        return finished;

    if (Result<void> finished =
            finishPdf(pages.temporaryPath(), file, frontPages, outline, links, options.date);
        !finished)
        return finished;
    // Reached only when every step succeeded; each earlier return leaves the target uncommitted.
    return file.commit();
}

} // namespace luve
