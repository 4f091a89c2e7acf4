// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "print/book/bookpage.h"
#include "print/compilation.h"

#include <QList>
#include <QString>
#include <QTextCharFormat>

#include <memory>
#include <vector>

class QTextDocument;

// The book's text as documents for the pager: an entry below the headings it opens, and the
// indexes.
namespace luve::book {

// The formats of the book's text, made once.
struct Styles
{
    QTextCharFormat body;
    QTextCharFormat department;
    QTextCharFormat institute;
    QTextCharFormat entry;
    QTextCharFormat part;
    QTextCharFormat fields;
    QTextCharFormat fieldLabel;
    QTextCharFormat authors;

    Styles()
    {
        body.setFont(bookFont(kSerif, kBodySize));
        department.setFont(bookFont(kSans, 16, true));
        institute.setFont(bookFont(kSans, 13, true));
        entry.setFont(bookFont(kSans, 11.5, true));
        part.setFont(bookFont(kSans, 9, true));
        fields.setFont(bookFont(kSerif, 9));
        fieldLabel = fields;
        fieldLabel.setFontItalic(true);
        authors = body;
        authors.setFontItalic(true);
    }
};

// A document for the pager: its first block is an empty spacer that moves the text down to
// where the page before left off.
std::unique_ptr<QTextDocument> newDocument();

// An entry's document: the headings of the Fachbereich and Institut it opens, its own heading,
// its fields, the description and the lists. The positions are block numbers.
struct EntryDocument
{
    std::unique_ptr<QTextDocument> document;
    int department = -1;
    int institute = -1;
    int heading = 1;
};

EntryDocument entryDocument(const ProjectRecord &r, const EntrySummary &summary,
                            const DepartmentGroup *department, const InstituteGroup *institute,
                            const Styles &styles);

// An index: each line a heading and the entries it leads to, with their pages. refs tells
// where each reference stands, for its link.
struct IndexDocument
{
    struct Ref
    {
        int block = 0; // block number
        int from = 0;  // position in the block
        int to = 0;
        int entry = 0;
    };
    std::unique_ptr<QTextDocument> document;
    std::vector<Ref> refs;
};

IndexDocument indexDocument(const QString &title, const QList<IndexLine> &lines,
                            const std::vector<EntrySummary> &entries,
                            const std::vector<Place> &entryPlace, const Styles &styles);

} // namespace luve::book
