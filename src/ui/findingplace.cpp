// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/findingplace.h"

#include "document/checks.h"
#include "ui/descriptionedit.h"
#include "ui/stringgrid.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace luve {

// Turns the place of a check's finding into a caret or a current cell. The control's type decides
// how the place is read: a line edit and the description use position alone, a memo uses row and
// position, and a grid uses row and column. The tab page and the focus come first, so the control
// is shown and focused even when the place itself points nowhere.
void showPlace(QTabWidget *pages, QWidget *control, const CheckPlace &place)
{
    // A control that lies on none of the pages leaves the current page as it is.
    for (int page = 0; page < pages->count(); ++page) {
        if (pages->widget(page)->isAncestorOf(control))
            pages->setCurrentIndex(page);
    }
    control->window()->activateWindow();
    control->setFocus(Qt::OtherFocusReason);

    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        if (place.position >= 0)
            edit->setCursorPosition(place.position);
    } else if (auto *description = qobject_cast<DescriptionEdit *>(control)) {
        if (place.position < 0)
            return;
        // The check counts a line break as CR LF, the document as one paragraph end.
        const QString text = description->description().plainText();
        // With "ab\r\ncd" and position 5, the first five characters hold one break, so the caret
        // goes to 4, before the d in both counts.
        const int breaks = int(QStringView(text).left(place.position).count(u"\r\n"));
        QTextCursor cursor = description->textCursor();
        // characterCount() includes the last paragraph's end, so the last place a caret can stand
        // is one less; setPosition refuses anything beyond it.
        cursor.setPosition(
            std::min(place.position - breaks, description->document()->characterCount() - 1));
        description->setTextCursor(cursor);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
        // The memo's rows count from 0; a row it does not have gives an invalid block, and the
        // caret stays.
        const QTextBlock block = memo->document()->findBlockByNumber(place.row);
        if (block.isValid()) {
            QTextCursor cursor(block);
            // The cursor starts at the block's beginning, so a negative position means the start
            // of the line.
            cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                                std::max(0, place.position));
            memo->setTextCursor(cursor);
        }
    } else if (auto *grid = qobject_cast<StringGrid *>(control)) {
        // Rows count from 1 here and from 0 in the model: row 3 selects model row 2. Row 0 leaves
        // the selection alone, and a negative column means the first.
        if (place.row >= 1 && place.row < grid->rowCount())
            grid->setCurrentIndex(grid->model()->index(place.row - 1, std::max(0, place.column)));
    }
}

} // namespace luve
