// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "projectfile/unsavable.h"
#include "ui/stringgrid.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QSyntaxHighlighter>

#include <optional>

class QAbstractScrollArea;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTextEdit;

namespace luve {

class StringGrid;

// Marks made while the user types; none of them ever changes the text by itself.
//  - Characters the project file cannot hold: a red wavy underline in the description and the
//    keyword memo, a red frame around line edits and grid cells, each with a German tooltip.
//    Text of the description that the file would read back as something else ("<b>",
//    "&alpha;"), and a single-line value's own closing tag ("</PRO>" in the name), are marked
//    the same way. What counts is decided by the rules of unsavable.h, the writer's own.
//  - Words the dictionaries don't know (where spell checking is on; the languages are
//    spellingLanguages'): a wavy underline in text edits, a dotted one in line edits and grid
//    cells; the context menu offers the dictionaries' suggestions and "Zum Wörterbuch
//    hinzufügen".

// The colours of the two marks.
QColor unsavableMarkColor();
QColor spellingMarkColor();

// Tooltip texts.
QString misspelledHint(const QString &word);

// Underlines in a QTextDocument. Works block by block as Qt asks, so typing re-marks only the
// paragraph being typed in; words the checker hasn't seen yet are marked once it has.
class TextMarksHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    // field: for a memo whose lines are single-line values of it (the keywords); none for the
    // description.
    TextMarksHighlighter(QTextDocument *document, TextKind kind, bool spelling,
                         std::optional<RecordField> field = std::nullopt);

    bool spellingEnabled() const { return m_spelling; }
    TextKind kind() const { return m_kind; }

    // Use instead of setDocument(): the highlighter must hear of each change before Qt asks it
    // to mark the changed paragraph.
    void watchDocument(QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;

private:
    void redrawChecked();
    bool markAroundChange(const QString &text);
    void markMisread();

    // The last change of the document, in its positions after the change.
    struct Change
    {
        int position = -1;
        int removed = 0;
        int added = 0;
    };

    TextKind m_kind;
    bool m_spelling;
    std::optional<RecordField> m_field;
    Change m_change;
};

// Tooltips and the spelling context menu of a QTextEdit or QPlainTextEdit whose document has a
// TextMarksHighlighter. The plain text edit is a memo whose lines are values of field.
void installTextEditMarks(QTextEdit *edit, TextKind kind, bool spelling);
void installTextEditMarks(QPlainTextEdit *edit, RecordField field, bool spelling);

// The red frame (and, with spelling, the dotted underline and the context menu) of a line edit
// that holds a value of field (a grid's in column).
void installLineEditMarks(QLineEdit *edit, RecordField field, bool spelling, int column = 0);
// No line break gets into the single-line edit: one pasted or dropped there becomes a blank.
// installLineEditMarks does this too.
void keepOnOneLine(QLineEdit *edit);

// Grid cells: the marks in the cells and in the editor that opens over them.
class CellMarksDelegate : public LiveCellDelegate
{
    Q_OBJECT

public:
    // field: the grid's; spellingColumns: the columns whose words are checked.
    CellMarksDelegate(RecordField field, QList<int> spellingColumns, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    QString hintFor(const QModelIndex &index) const override;

private:
    RecordField m_field;
    QList<int> m_spellingColumns;
};

// Replaces, in place and as one undoable step per control, every character the project file
// cannot hold by its nearest savable text, and every text the file would read differently (in
// the description, and a value's own closing tag elsewhere) by one that reads back as shown.
// Returns whether anything changed.
bool replaceUnsavableIn(QLineEdit *edit, RecordField field, int column = 0);
bool replaceUnsavableIn(QTextEdit *edit, TextKind kind);
bool replaceUnsavableIn(QPlainTextEdit *edit, RecordField field);
bool replaceUnsavableIn(StringGrid *grid, RecordField field);

} // namespace luve
