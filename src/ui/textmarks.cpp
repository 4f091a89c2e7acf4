// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/textmarks.h"

#include "render/descriptionformat.h"
#include "ui/descriptionedit.h"
#include "ui/spellcheck.h"
#include "ui/stringgrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolTip>
#include <QValidator>

#include <functional>
#include <memory>
#include <optional>

namespace luve {

namespace {

// Block states: bit 0 words still waiting for the checker, bit 1 a misspelled word.
constexpr int kWaitingForChecker = 1;
constexpr int kHasMisspelled = 2;

const char *const kHintProperty = "luveMarkHint";
const char *const kFieldHintProperty = "luveFieldHint";

// The red frame around a control whose text the file can't hold all of, drawn over it without
// taking its clicks.
class FrameOverlay : public QWidget
{
public:
    explicit FrameOverlay(QWidget *control) : QWidget(control), m_control(control)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("markFrame"));
        control->installEventFilter(this);
        setGeometry(control->rect());
        hide();
    }

    void setMarked(bool marked)
    {
        setVisible(marked);
        if (marked)
            raise();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_control && event->type() == QEvent::Resize)
            setGeometry(m_control->rect());
        return QWidget::eventFilter(watched, event);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(unsavableMarkColor(), 2));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    QWidget *m_control;
};

QString quotedWord(const QString &word)
{
    return QStringLiteral("„") + word + QStringLiteral("“");
}

// The word at index of text, among the words the checker looks at.
std::optional<WordSpan> wordAt(QStringView text, qsizetype index)
{
    for (const WordSpan &word : checkableWords(text)) {
        if (index >= word.start && index <= word.start + word.length)
            return word;
    }
    return std::nullopt;
}

bool isMisspelled(QStringView text, const WordSpan &word, Languages languages)
{
    SpellChecker *checker = SpellChecker::instance();
    return checker->isReady() && !checker->isCorrect(spelledWord(text, word), languages);
}

// The words of text the checker already knows to be wrong (words not checked yet are asked
// for and come later through SpellChecker::changed).
QList<WordSpan> misspelledWords(QStringView text, Languages languages, bool *waiting = nullptr)
{
    QList<WordSpan> wrong;
    SpellChecker *checker = SpellChecker::instance();
    for (const WordSpan &word : checkableWords(text)) {
        switch (checker->verdict(spelledWord(text, word), languages)) {
        case SpellChecker::Verdict::Misspelled:
            wrong.append(word);
            break;
        case SpellChecker::Verdict::Unknown:
            if (waiting)
                *waiting = true;
            break;
        case SpellChecker::Verdict::Correct:
            break;
        }
    }
    return wrong;
}

// The texts of a paragraph of the description that the file would read as something else. The
// paragraph is read with its line break, which tells whether the description ends with it.
QList<TextSpan> misreadSpansIn(const QTextBlock &block)
{
    const QString text = block.text();
    // Nearly every paragraph holds neither character; only the others are read with formats.
    if (!text.contains(u'<') && !text.contains(u'&'))
        return {};
    return misreadSpans(
        readDescription(*block.document(), block.position(), block.position() + block.length()));
}

QString misreadHintAt(const QTextBlock &block, qsizetype index)
{
    for (const TextSpan &span : misreadSpansIn(block)) {
        if (index >= span.start && index < span.start + span.length)
            return misreadHint(block.text().mid(span.start, span.length));
    }
    return {};
}

// The hint for a single-line value's own closing tag at position index, or empty.
QString closingTagHintAt(QStringView text, qsizetype index, RecordField field, int column)
{
    for (const TextSpan &span : closingTagSpans(text, field, column)) {
        if (index >= span.start && index < span.start + span.length)
            return misreadHint(text.mid(span.start, span.length).toString());
    }
    return {};
}

// The tooltip for position index of text, or empty. field: the value's, for a single-line one.
QString hintAt(QStringView text, qsizetype index, TextKind kind, bool spelling,
               std::optional<RecordField> field = std::nullopt, int column = 0)
{
    for (const TextSpan &span : unsavableSpans(text, kind)) {
        if (index >= span.start && index < span.start + span.length)
            return unsavableHint({text.mid(span.start, span.length).toString()});
    }
    if (field) {
        if (QString hint = closingTagHintAt(text, index, *field, column); !hint.isEmpty())
            return hint;
    }
    if (spelling) {
        const std::optional<WordSpan> word = wordAt(text, index);
        if (word && isMisspelled(text, *word,
                                 spellingLanguages(field.value_or(RecordField::rtftext), column)))
            return misspelledHint(text.mid(word->start, word->length).toString());
    }
    return {};
}

// Puts the spelling entries above the standard entries of menu. replace(suggestion) swaps the
// word; returns whether anything was added.
bool addSpellingEntries(QMenu *menu, const QString &word, Languages languages,
                        const std::function<void(const QString &)> &replace)
{
    SpellChecker *checker = SpellChecker::instance();
    if (!checker->isReady() || checker->isCorrect(word, languages))
        return false;
    QAction *first = menu->actions().value(0);
    const QStringList suggestions = checker->suggestions(word, languages);
    QList<QAction *> entries;
    for (const QString &suggestion : suggestions.mid(0, 8)) {
        auto *action = new QAction(suggestion, menu);
        QFont bold = action->font();
        bold.setBold(true);
        action->setFont(bold);
        QObject::connect(action, &QAction::triggered, menu,
                         [replace, suggestion] { replace(suggestion); });
        entries.append(action);
    }
    if (suggestions.isEmpty()) {
        auto *none =
            new QAction(QCoreApplication::translate("luve::TextMarks", "(keine Vorschläge)"), menu);
        none->setEnabled(false);
        entries.append(none);
    }
    auto *add = new QAction(
        QCoreApplication::translate("luve::TextMarks", "Zum Wörterbuch hinzufügen"), menu);
    add->setObjectName(QStringLiteral("zumWoerterbuch"));
    QObject::connect(add, &QAction::triggered, menu,
                     [word] { SpellChecker::instance()->addToPersonalDictionary(word); });
    entries.append(add);
    menu->insertActions(first, entries);
    menu->insertSeparator(first);
    return true;
}

// Tooltips and the context menu of a text edit, over its viewport.
template <typename Edit> class TextEditFilter : public QObject
{
public:
    TextEditFilter(Edit *edit, TextKind kind, bool spelling, std::optional<RecordField> field)
        : QObject(edit), m_edit(edit), m_kind(kind), m_spelling(spelling), m_field(field)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            const QTextCursor cursor = m_edit->cursorForPosition(help->pos());
            QString hint = m_kind == TextKind::Description
                               ? misreadHintAt(cursor.block(), cursor.positionInBlock())
                               : QString();
            if (hint.isEmpty())
                hint = hintAt(cursor.block().text(), cursor.positionInBlock(), m_kind, m_spelling,
                              m_field);
            // A framed control explains its frame wherever the mouse rests.
            if (hint.isEmpty())
                hint = m_edit->property(kFieldHintProperty).toString();
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), hint, m_edit->viewport());
            return true;
        }
        if (event->type() == QEvent::ContextMenu && m_spelling) {
            auto *menuEvent = static_cast<QContextMenuEvent *>(event);
            showMenu(menuEvent->pos(), menuEvent->globalPos());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void showMenu(const QPoint &pos, const QPoint &globalPos)
    {
        std::unique_ptr<QMenu> menu(m_edit->createStandardContextMenu(pos));
        menu->setObjectName(QStringLiteral("spellingMenu"));
        const QTextCursor at = m_edit->cursorForPosition(pos);
        const QString text = at.block().text();
        if (const std::optional<WordSpan> word = wordAt(text, at.positionInBlock())) {
            const int start = at.block().position() + int(word->start);
            const int length = int(word->length);
            QPointer<Edit> edit = m_edit;
            addSpellingEntries(menu.get(), spelledWord(text, *word),
                               spellingLanguages(m_field.value_or(RecordField::rtftext)),
                               [edit, start, length](const QString &suggestion) {
                                   if (!edit)
                                       return;
                                   QTextCursor cursor(edit->document());
                                   // The first letter's format, so bold or italic words stay so.
                                   cursor.setPosition(start + 1);
                                   const QTextCharFormat format = cursor.charFormat();
                                   cursor.setPosition(start);
                                   cursor.setPosition(start + length, QTextCursor::KeepAnchor);
                                   cursor.insertText(suggestion, format);
                                   edit->setTextCursor(cursor);
                               });
        }
        menu->exec(globalPos);
    }

    Edit *m_edit;
    TextKind m_kind;
    bool m_spelling;
    std::optional<RecordField> m_field;
};

template <typename Edit>
void installOnTextEdit(Edit *edit, TextKind kind, bool spelling,
                       std::optional<RecordField> field = std::nullopt)
{
    // The widget's own first document goes when the description loads another one, so the
    // highlighter starts out owned by the widget (after the document's owner, so it is torn
    // down later). A loaded document belongs to the widget, and the highlighter to it: it
    // must go before that document, or it would lay the document out for a widget half gone.
    auto *highlighter = new TextMarksHighlighter(edit->document(), kind, spelling, field);
    highlighter->setParent(edit);
    if (auto *description = qobject_cast<DescriptionEdit *>(edit)) {
        QObject::connect(description, &DescriptionEdit::documentReplaced, highlighter,
                         [highlighter](QTextDocument *document) {
                             highlighter->setParent(document);
                             highlighter->watchDocument(document);
                         });
    }
    edit->viewport()->installEventFilter(new TextEditFilter<Edit>(edit, kind, spelling, field));
}

// Paints the marks of a line edit over it, without taking its clicks.
class LineEditOverlay : public QWidget
{
public:
    LineEditOverlay(QLineEdit *edit, RecordField field, int column, bool spelling)
        : QWidget(edit), m_edit(edit), m_field(field), m_column(column), m_spelling(spelling)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("markOverlay"));
        edit->installEventFilter(this);
        setGeometry(edit->rect());
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit) {
            switch (event->type()) {
            case QEvent::Resize:
                setGeometry(m_edit->rect());
                break;
            case QEvent::ToolTip: {
                auto *help = static_cast<QHelpEvent *>(event);
                const QString hint = hintAt(m_edit->text(), m_edit->cursorPositionAt(help->pos()),
                                            TextKind::Field, m_spelling, m_field, m_column);
                if (!hint.isEmpty()) {
                    QToolTip::showText(help->globalPos(), hint, m_edit);
                    return true;
                }
                break;
            }
            case QEvent::ContextMenu:
                if (m_spelling) {
                    showMenu(static_cast<QContextMenuEvent *>(event));
                    return true;
                }
                break;
            default:
                break;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QString text = m_edit->displayText();
        const bool unsavable =
            m_edit->echoMode() == QLineEdit::Normal && !isSavableValue(text, m_field, m_column);
        QList<WordSpan> wrong;
        if (m_spelling && !text.isEmpty())
            wrong = misspelledWords(text, spellingLanguages(m_field, m_column));
        if (!unsavable && wrong.isEmpty())
            return;
        QPainter painter(this);
        if (unsavable) {
            painter.setPen(QPen(unsavableMarkColor(), 2));
            painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        if (wrong.isEmpty())
            return;
        // The line edit reports where its cursor stands; the words are measured from there,
        // which holds however far the text is scrolled.
        const QFontMetricsF metrics(m_edit->font());
        const int cursor = m_edit->cursorPosition();
        const QRectF cursorRect = m_edit->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
        const qreal cursorX =
            cursorRect.center().x() - metrics.horizontalAdvance(text.left(cursor));
        const qreal y = cursorRect.center().y() + metrics.ascent() / 2 + 1;
        QPen dotted(spellingMarkColor(), 1, Qt::DotLine);
        painter.setPen(dotted);
        for (const WordSpan &word : wrong) {
            const qreal x1 = cursorX + metrics.horizontalAdvance(text.left(word.start));
            const qreal x2 =
                cursorX + metrics.horizontalAdvance(text.left(word.start + word.length));
            painter.drawLine(QPointF(std::max<qreal>(x1, 2), y),
                             QPointF(std::min<qreal>(x2, width() - 2), y));
        }
    }

private:
    void showMenu(QContextMenuEvent *event)
    {
        std::unique_ptr<QMenu> menu(m_edit->createStandardContextMenu());
        menu->setObjectName(QStringLiteral("spellingMenu"));
        const QString text = m_edit->text();
        if (const std::optional<WordSpan> word =
                wordAt(text, m_edit->cursorPositionAt(event->pos()))) {
            QPointer<QLineEdit> edit = m_edit;
            const WordSpan span = *word;
            addSpellingEntries(menu.get(), spelledWord(text, span),
                               spellingLanguages(m_field, m_column),
                               [edit, span](const QString &suggestion) {
                                   if (!edit)
                                       return;
                                   // Through the edit's own commands, so Ctrl+Z takes it back.
                                   edit->setSelection(int(span.start), int(span.length));
                                   edit->insert(suggestion);
                               });
        }
        menu->exec(event->globalPos());
    }

    QLineEdit *m_edit;
    RecordField m_field;
    int m_column;
    bool m_spelling;
};

// The tooltip of a line edit tells why it is framed; its own tooltip comes back afterwards.
void updateLineEditHint(QLineEdit *edit, RecordField field, int column)
{
    const QString hint = valueHint(edit->text(), field, column);
    if (!edit->property(kHintProperty).isValid())
        edit->setProperty(kHintProperty, edit->toolTip());
    edit->setToolTip(hint.isEmpty() ? edit->property(kHintProperty).toString() : hint);
}

} // namespace

QColor unsavableMarkColor()
{
    return QColor(220, 0, 0);
}

QColor spellingMarkColor()
{
    // Apart from the red of the unsavable mark, which says the file can't hold the text.
    return QColor(0, 90, 220);
}

QString misspelledHint(const QString &word)
{
    return QCoreApplication::translate(
               "luve::TextMarks",
               "Das Wort %1 steht nicht im Wörterbuch. Vorschläge im Kontextmenü.")
        .arg(quotedWord(word));
}

TextMarksHighlighter::TextMarksHighlighter(QTextDocument *document, TextKind kind, bool spelling,
                                           std::optional<RecordField> field)
    : QSyntaxHighlighter(static_cast<QObject *>(nullptr)), m_kind(kind), m_spelling(spelling),
      m_field(field)
{
    watchDocument(document);
    if (!m_spelling)
        return;
    SpellChecker *checker = SpellChecker::instance();
    connect(checker, &SpellChecker::ready, this, &QSyntaxHighlighter::rehighlight);
    connect(checker, &SpellChecker::changed, this, &TextMarksHighlighter::redrawChecked);
}

void TextMarksHighlighter::watchDocument(QTextDocument *document)
{
    if (QTextDocument *old = this->document())
        disconnect(old, &QTextDocument::contentsChange, this, nullptr);
    m_change = {};
    // Connected before QSyntaxHighlighter connects itself, so this runs first.
    if (document) {
        connect(document, &QTextDocument::contentsChange, this,
                [this](int position, int removed, int added) {
                    m_change = {position, removed, added};
                });
    }
    setDocument(document);
}

void TextMarksHighlighter::highlightBlock(const QString &text)
{
    SpellChecker *checker = SpellChecker::instance();
    // The dictionary is read once there is text to check, not while the window opens.
    if (m_spelling && !checker->isReady() && !text.isEmpty())
        checker->load();
    if (m_spelling && checker->isReady() && markAroundChange(text))
        return;

    int state = 0;
    if (m_spelling && checker->isReady()) {
        bool waiting = false;
        const QList<WordSpan> wrong = misspelledWords(
            text, spellingLanguages(m_field.value_or(RecordField::rtftext)), &waiting);
        if (waiting)
            state |= kWaitingForChecker;
        if (!wrong.isEmpty()) {
            state |= kHasMisspelled;
            QTextCharFormat mark;
            mark.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            mark.setUnderlineColor(spellingMarkColor());
            for (const WordSpan &word : wrong)
                setFormat(int(word.start), int(word.length), mark);
        }
    }
    // After the spelling, so that a character the file can't hold always shows as such.
    const QList<TextSpan> unsavable = unsavableSpans(text, m_kind);
    if (!unsavable.isEmpty()) {
        QTextCharFormat mark;
        mark.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        mark.setUnderlineColor(unsavableMarkColor());
        for (const TextSpan &span : unsavable)
            setFormat(int(span.start), int(span.length), mark);
    }
    markMisread();
    setCurrentBlockState(state);
}

// Text that the file would read back as something else is marked as what it can't hold is: in
// the description its markup-like text, in a memo of values each line's own closing tag.
void TextMarksHighlighter::markMisread()
{
    QList<TextSpan> spans;
    if (m_kind == TextKind::Description)
        spans = misreadSpansIn(currentBlock());
    else if (m_field)
        spans = closingTagSpans(currentBlock().text(), *m_field);
    if (spans.isEmpty())
        return;
    QTextCharFormat mark;
    mark.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    mark.setUnderlineColor(unsavableMarkColor());
    for (const TextSpan &span : spans)
        setFormat(int(span.start), int(span.length), mark);
}

// Typing into a long paragraph: the spelling marks of the rest of it are moved along, and only
// the words around the change are looked up again, so a keystroke costs the same in a line
// as in a page. Returns false where the paragraph is marked as a whole.
bool TextMarksHighlighter::markAroundChange(const QString &text)
{
    constexpr qsizetype kLongParagraph = 2000;
    constexpr int kSmallChange = 200;
    const QTextBlock block = currentBlock();
    const int p = m_change.position - block.position();
    const Change change = m_change;
    m_change = {};
    if (text.size() < kLongParagraph || p < 0 || p > text.size() || change.added > kSmallChange ||
        change.removed > kSmallChange || p + change.added > text.size())
        return false;

    const int delta = change.added - change.removed;
    int state = 0;
    QTextCharFormat spelling;
    spelling.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    spelling.setUnderlineColor(spellingMarkColor());
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (range.format.underlineColor() != spellingMarkColor())
            continue;
        const int end = range.start + range.length;
        if (end < p) {
            setFormat(range.start, range.length, spelling);
            state |= kHasMisspelled;
        } else if (range.start > p + change.removed) {
            setFormat(range.start + delta, range.length, spelling);
            state |= kHasMisspelled;
        }
    }
    // The words touching the change, whole.
    qsizetype from = p;
    while (from > 0 && !text.at(from - 1).isSpace())
        --from;
    qsizetype to = p + change.added;
    while (to < text.size() && !text.at(to).isSpace())
        ++to;
    bool waiting = false;
    const QStringView around = QStringView(text).mid(from, to - from);
    for (const WordSpan &word : misspelledWords(
             around, spellingLanguages(m_field.value_or(RecordField::rtftext)), &waiting)) {
        setFormat(int(from + word.start), int(word.length), spelling);
        state |= kHasMisspelled;
    }
    if (waiting)
        state |= kWaitingForChecker;

    QTextCharFormat unsavableMark;
    unsavableMark.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    unsavableMark.setUnderlineColor(unsavableMarkColor());
    for (const TextSpan &span : unsavableSpans(text, m_kind))
        setFormat(int(span.start), int(span.length), unsavableMark);
    markMisread();
    // Words still waiting elsewhere in the paragraph keep it on the list to be redrawn.
    const int before = currentBlockState();
    setCurrentBlockState(state | (before > 0 ? before & kWaitingForChecker : 0));
    return true;
}

// Only the paragraphs that waited for the checker or hold a wrong word can look different now.
void TextMarksHighlighter::redrawChecked()
{
    QTextDocument *doc = document();
    if (!doc)
        return;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block.userState() > 0)
            rehighlightBlock(block);
    }
}

void installTextEditMarks(QTextEdit *edit, TextKind kind, bool spelling)
{
    installOnTextEdit(edit, kind, spelling);
}

void installTextEditMarks(QPlainTextEdit *edit, RecordField field, bool spelling)
{
    installOnTextEdit(edit, TextKind::Field, spelling, field);
    // The memo is framed like the line edits; its underline shows which character it is.
    auto *frame = new FrameOverlay(edit);
    const auto update = [edit, frame, field] {
        // Line by line: the memo's own line breaks separate its values.
        QStringList characters;
        QStringList closingTags;
        for (const QString &line : edit->toPlainText().split(u'\n')) {
            for (const QString &character : unsavableCharactersIn(line)) {
                if (!characters.contains(character))
                    characters.append(character);
            }
            for (const TextSpan &span : closingTagSpans(line, field)) {
                const QString tag = line.mid(span.start, span.length);
                if (!closingTags.contains(tag))
                    closingTags.append(tag);
            }
        }
        QStringList hints;
        if (!characters.isEmpty())
            hints.append(unsavableHint(characters));
        for (const QString &tag : std::as_const(closingTags))
            hints.append(misreadHint(tag));
        frame->setMarked(!hints.isEmpty());
        edit->setProperty(kFieldHintProperty, hints.join(u' '));
    };
    QObject::connect(edit, &QPlainTextEdit::textChanged, frame, update);
    update();
}

namespace {

// A single-line value can't hold a line break: the file would give it back without one
// ("erste" LF "zweite" as "erstezweite"). Whatever way text comes in (typing, Ctrl+V, the
// context menu, a drop), a line break in it becomes a blank before it reaches the value.
class SingleLineValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        const QString joined = joinedLines(input);
        if (joined != input) {
            // CR LF becomes one blank: the cursor moves back by what went before it.
            const int removed = int(input.left(pos).size() - joinedLines(input.left(pos)).size());
            input = joined;
            pos = qBound(0, pos - removed, int(input.size()));
        }
        return Acceptable;
    }
};

} // namespace

void keepOnOneLine(QLineEdit *edit)
{
    if (!edit->validator())
        edit->setValidator(new SingleLineValidator(edit));
}

void installLineEditMarks(QLineEdit *edit, RecordField field, bool spelling, int column)
{
    keepOnOneLine(edit);
    auto *overlay = new LineEditOverlay(edit, field, column, spelling);
    overlay->show();
    QObject::connect(edit, &QLineEdit::textChanged, overlay, [edit, overlay, field, column] {
        updateLineEditHint(edit, field, column);
        overlay->update();
    });
    QObject::connect(edit, &QLineEdit::cursorPositionChanged, overlay,
                     qOverload<>(&QWidget::update));
    if (spelling) {
        SpellChecker *checker = SpellChecker::instance();
        QObject::connect(checker, &SpellChecker::changed, overlay, qOverload<>(&QWidget::update));
    }
    updateLineEditHint(edit, field, column);
}

CellMarksDelegate::CellMarksDelegate(RecordField field, QList<int> spellingColumns, QObject *parent)
    : LiveCellDelegate(parent), m_field(field), m_spellingColumns(std::move(spellingColumns))
{
    if (m_spellingColumns.isEmpty())
        return;
    SpellChecker *checker = SpellChecker::instance();
    connect(checker, &SpellChecker::changed, this, [this] {
        if (auto *view = qobject_cast<QAbstractItemView *>(this->parent()))
            view->viewport()->update();
    });
}

void CellMarksDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    painter->save();
    if (!isSavableValue(text, m_field, index.column())) {
        painter->setPen(QPen(unsavableMarkColor(), 2));
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    }
    if (m_spellingColumns.contains(index.column())) {
        const QList<WordSpan> wrong =
            misspelledWords(text, spellingLanguages(m_field, index.column()));
        if (!wrong.isEmpty()) {
            // Where the style puts the text: its text rectangle, less the margin it keeps.
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            const QWidget *widget = option.widget;
            QStyle *style = widget ? widget->style() : QApplication::style();
            const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
            const int margin =
                style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
            const QFontMetricsF metrics(opt.font);
            const qreal left = textRect.left() + margin;
            const qreal y = textRect.center().y() + metrics.ascent() / 2 + 2;
            painter->setPen(QPen(spellingMarkColor(), 1, Qt::DotLine));
            painter->setClipRect(textRect);
            for (const WordSpan &word : wrong) {
                const qreal x1 = left + metrics.horizontalAdvance(text.left(word.start));
                const qreal x2 =
                    left + metrics.horizontalAdvance(text.left(word.start + word.length));
                painter->drawLine(QPointF(x1, y), QPointF(x2, y));
            }
        }
    }
    painter->restore();
}

QWidget *CellMarksDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QWidget *editor = LiveCellDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        installLineEditMarks(line, m_field, m_spellingColumns.contains(index.column()),
                             index.column());
    return editor;
}

QString CellMarksDelegate::hintFor(const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (QString hint = valueHint(text, m_field, index.column()); !hint.isEmpty())
        return hint;
    if (!m_spellingColumns.contains(index.column()))
        return {};
    QStringList words;
    for (const WordSpan &word : misspelledWords(text, spellingLanguages(m_field, index.column())))
        words.append(text.mid(word.start, word.length));
    if (words.isEmpty())
        return {};
    return words.size() == 1 ? misspelledHint(words.first())
                             : QCoreApplication::translate(
                                   "luve::TextMarks", "Die Wörter %1 stehen nicht im Wörterbuch.")
                                   .arg(QStringLiteral("„") + words.join(QStringLiteral("“, „")) +
                                        QStringLiteral("“"));
}

bool replaceUnsavableIn(QLineEdit *edit, RecordField field, int column)
{
    const QString text = edit->text();
    if (isSavableValue(text, field, column))
        return false;
    // Through the edit's own commands, so Ctrl+Z takes it back.
    const QString replaced = savableValue(text, field, column);
    edit->selectAll();
    edit->insert(replaced);
    // A limit on typing (the code fields' two characters) may have cut what went in; it is
    // for typing only, so the replacement is set whole.
    if (edit->text() != replaced)
        edit->setText(replaced);
    return true;
}

namespace {

// field: the memo's, whose lines are its values; none for the description.
bool replaceInDocument(QTextDocument *document, TextKind kind,
                       std::optional<RecordField> field = std::nullopt)
{
    bool changed = false;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (QTextBlock block = document->lastBlock(); block.isValid(); block = block.previous()) {
        const QString text = block.text();
        const QList<TextSpan> spans = unsavableSpans(text, kind);
        // Neighbouring characters go together, so a word in another script is read as a
        // word; from the back, so the positions still ahead stay valid.
        qsizetype i = spans.size() - 1;
        while (i >= 0) {
            qsizetype end = spans.at(i).start + spans.at(i).length;
            qsizetype first = i;
            while (first > 0 &&
                   spans.at(first - 1).start + spans.at(first - 1).length == spans.at(first).start)
                --first;
            qsizetype runStart = spans.at(first).start;
            // A lone mark goes with its letter, so that the two can be composed.
            if (runStart > 0 && text.at(runStart).isMark())
                --runStart;
            const int start = block.position() + int(runStart);
            cursor.setPosition(start + 1);
            const QTextCharFormat format = cursor.charFormat();
            cursor.setPosition(start);
            cursor.setPosition(block.position() + int(end), QTextCursor::KeepAnchor);
            cursor.insertText(replaceUnsavable(text.mid(runStart, end - runStart), kind), format);
            changed = true;
            i = first - 1;
        }
    }
    // After the characters, since a transliteration may spell such a text. Only the first
    // character of each changes, in its own format; from the back again.
    if (kind == TextKind::Description || field) {
        for (QTextBlock block = document->lastBlock(); block.isValid(); block = block.previous()) {
            const QList<TextSpan> spans =
                field ? closingTagSpans(block.text(), *field) : misreadSpansIn(block);
            for (qsizetype i = spans.size() - 1; i >= 0; --i) {
                const int start = block.position() + int(spans.at(i).start);
                cursor.setPosition(start + 1);
                const QTextCharFormat format = cursor.charFormat();
                cursor.setPosition(start);
                cursor.setPosition(start + 1, QTextCursor::KeepAnchor);
                cursor.insertText(misreadReplacement(cursor.selectedText()), format);
                changed = true;
            }
        }
    }
    cursor.endEditBlock();
    return changed;
}

} // namespace

bool replaceUnsavableIn(QTextEdit *edit, TextKind kind)
{
    return replaceInDocument(edit->document(), kind);
}

bool replaceUnsavableIn(QPlainTextEdit *edit, RecordField field)
{
    return replaceInDocument(edit->document(), TextKind::Field, field);
}

bool replaceUnsavableIn(StringGrid *grid, RecordField field)
{
    bool changed = false;
    // An editor open over a cell holds text the grid hasn't got yet.
    if (auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex())))
        changed = replaceUnsavableIn(editor, field, grid->currentIndex().column());
    for (int row = 1; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->grid().columnCount(); ++column) {
            const QString text = grid->cell(column, row);
            if (!isSavableValue(text, field, column)) {
                grid->setCell(column, row, savableValue(text, field, column));
                changed = true;
            }
        }
    }
    return changed;
}

} // namespace luve
