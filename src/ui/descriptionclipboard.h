// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTextCharFormat>

class QMimeData;
class QTextCursor;

namespace luve {

// The description's side of the clipboard: what a copy puts there and how a paste comes in.

// The cursor's selection as it goes to the clipboard: the description's own stream for
// pasting here, HTML and plain text for other programs. Each form is made only when asked
// for, as QTextEdit's own mime data does.
QMimeData *copiedDescription(const QTextCursor &selection);

// Whether source carries the description's own stream.
bool carriesDescription(const QMimeData *source);

// Replaces the cursor's selection with what source carries, in the first of these forms it
// has: the description's own stream; rich text (when richText), which keeps its character
// formats but brings only its text; plain text in insertionFormat. Everything follows the
// display rules. False, and nothing changes, when source carries none of them.
bool pasteDescription(QTextCursor &cursor, const QMimeData *source,
                      const QTextCharFormat &insertionFormat, bool richText);

} // namespace luve
