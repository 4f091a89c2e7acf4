#include "ui/luve.h"

#include "document/caption.h"
#include "document/recovery.h"
#include "print/printer.h"
#include "print/report.h"
#include "projectfile/reader.h"
#include "projectfile/unsavable.h"
#include "projectfile/writer.h"
#include "ui/accessiblenames.h"
#include "ui/celltooltip.h"
#include "ui/checkdialog.h"
#include "ui/descriptionedit.h"
#include "ui/dialogs.h"
#include "ui/filedrop.h"
#include "ui/formatstate.h"
#include "ui/greektable.h"
#include "ui/infof.h"
#include "ui/recentfiles.h"
#include "ui/stringgrid.h"
#include "ui/textmarks.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSessionManager>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <tuple>
#include <utility>

namespace luve {

namespace {

const QString kProjectFilter = QStringLiteral("Textdateien (*.txt)");
const QString kProjectSuffix = QStringLiteral("txt");
const QString kDiscardQuestion =
    QStringLiteral("Sind Sie sicher? Seit dem letzten Speichern geänderte Daten gehen verloren.");
const QString kExitQuestion =
    QStringLiteral("Sind Sie sicher? Eventuell geänderte Daten gehen verloren.");
const QString kOverwriteQuestion = QStringLiteral(
    "Die Datei existiert bereits. Sind Sie sicher,\n daß Sie diese Datei überschreiben wollen?");

const QString kReplaceHint = QStringLiteral(
    "\n\n„Ersetzen“ setzt dafür die nächstliegenden Zeichen ein (etwa L für Ł, <= für ≤) "
    "und speichert dann.");
const QString kReplaceButton = QStringLiteral("&Ersetzen");

constexpr int kCodeLimit = 2;
// Values have no length limit of their own; QLineEdit's default would cut a long one.
constexpr int kNoLimit = std::numeric_limits<int>::max();

// The recovery copy follows the last change within this time.
constexpr std::chrono::milliseconds kRecoveryDelay{10000};
// The caption's marker is confirmed by comparing the entry once typing pauses.
constexpr std::chrono::milliseconds kModifiedCheckDelay{400};

// "[*]" is the modified marker's placeholder in a caption; a path may hold it literally.
QString captionText(const QString &text)
{
    QString escaped = text;
    escaped.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return escaped + QStringLiteral("[*]");
}

// The window is designed in pixels for a page of this size; controls anchored to the right
// or the bottom keep their distance to that edge when the window is resized.
constexpr QSize kPageDesignSize(748, 477);
constexpr QSize kGroupBoxDesignSize(730, 249);

// Keeps children at their designed pixel positions, stretching those anchored to the right
// or bottom edge with their parent.
class Anchors : public QObject
{
public:
    Anchors(QWidget *parent, QSize designSize)
        : QObject(parent), m_parent(parent), m_design(designSize)
    {
        parent->installEventFilter(this);
    }

    void place(QWidget *widget, const QRect &rect, Qt::Edges edges = Qt::LeftEdge | Qt::TopEdge)
    {
        m_items.append({widget, rect, edges});
        apply(m_items.constLast());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_parent && event->type() == QEvent::Resize) {
            for (const Item &item : std::as_const(m_items))
                apply(item);
        }
        return false;
    }

private:
    struct Item
    {
        QWidget *widget;
        QRect design;
        Qt::Edges edges;
    };

    void apply(const Item &item) const
    {
        const int dx = m_parent->width() - m_design.width();
        const int dy = m_parent->height() - m_design.height();
        QRect r = item.design;
        if (item.edges & Qt::RightEdge) {
            if (item.edges & Qt::LeftEdge)
                r.setWidth(qMax(0, r.width() + dx));
            else
                r.moveLeft(r.left() + dx);
        }
        if (item.edges & Qt::BottomEdge) {
            if (item.edges & Qt::TopEdge)
                r.setHeight(qMax(0, r.height() + dy));
            else
                r.moveTop(r.top() + dy);
        }
        item.widget->setGeometry(r);
    }

    QWidget *m_parent;
    QSize m_design;
    QList<Item> m_items;
};

// A label is placed at its designed spot but never clips its text.
QRect labelRect(QLabel *label, const QRect &rect)
{
    const QSize hint = label->sizeHint();
    return {rect.x(), rect.y(), qMax(rect.width(), hint.width()),
            qMax(rect.height(), hint.height())};
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1StringView(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A button meant for the mouse and its Alt letter only takes no focus at all: Tab skips it,
// and clicking it leaves the focus (and the description's caret) where it was.
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption,
                        bool takesFocus)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setFocusPolicy(takesFocus ? Qt::StrongFocus : Qt::NoFocus);
    return button;
}

// A code field takes at most two characters from the user, but shows whatever the program
// puts into it (a longer code from a file). QLineEdit's own maximum length would cut setText
// too, so the limit looks at user edits only: of what was typed or pasted, no more goes in
// than fits, as a limited edit control does.
void limitTyping(QLineEdit *edit, int limit)
{
    struct Texts
    {
        QString current;
        QString previous;
    };
    auto texts = std::make_shared<Texts>();
    QObject::connect(edit, &QLineEdit::textChanged, edit, [texts](const QString &text) {
        texts->previous = texts->current;
        texts->current = text;
    });
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, texts, limit](const QString &text) {
        if (text.size() <= limit)
            return;
        // textEdited and textChanged come in an order Qt doesn't promise.
        const QString before = texts->current == text ? texts->previous : texts->current;
        qsizetype prefix = 0;
        while (prefix < before.size() && prefix < text.size() && before[prefix] == text[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < before.size() - prefix && suffix < text.size() - prefix &&
               before[before.size() - 1 - suffix] == text[text.size() - 1 - suffix])
            ++suffix;
        const qsizetype removed = before.size() - prefix - suffix;
        const QString inserted = text.mid(prefix, text.size() - prefix - suffix);
        const qsizetype room = qMax<qsizetype>(0, limit - (before.size() - removed));
        const QString kept = inserted.left(room);
        const QString result = before.left(prefix) + kept + before.mid(prefix + removed);
        if (result == text)
            return;
        edit->setText(result);
        edit->setCursorPosition(int(prefix + kept.size()));
    });
}

const QStringList &fundingBodies()
{
    static const QStringList items{
        QStringLiteral("Deutsche Forschungsgesellschaft"),
        QStringLiteral("Volkswagen-Stiftung"),
        QStringLiteral("Alexander von Humboldt-Stiftung"),
        QStringLiteral("Gesellschaft zur Förderung der Talbrunner-Universität"),
        QStringLiteral("Ministerium für Wissenschaft und Forschung des Landes "
                       "Nordrhein Westfalen"),
        QStringLiteral("Bundesminister für Bildung, Forschung und Technologie"),
        QStringLiteral("Bundesminister für Forschung und Technologie"),
        QStringLiteral("NATO"),
        QStringLiteral("Fonds der Chemischen Industrie"),
        QStringLiteral("Alfried Krupp von Bohlen und Halbach-Stiftung"),
        QStringLiteral("BASF AG"),
        QStringLiteral("Bayer AG"),
        QStringLiteral("Hoechst AG"),
        QStringLiteral("Henkel KGaA"),
        QStringLiteral("Industrie"),
    };
    return items;
}

// Filled and framed through the palette: a style sheet would bring the style sheet machinery
// into the window's construction for two small squares.
QFrame *legendSquare(QWidget *parent, const char *name, const QColor &fill)
{
    auto *shape = new QFrame(parent);
    shape->setObjectName(QLatin1StringView(name));
    shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    shape->setLineWidth(1);
    QPalette palette = shape->palette();
    palette.setColor(QPalette::Window, fill);
    palette.setColor(QPalette::WindowText, Qt::black);
    shape->setPalette(palette);
    shape->setAutoFillBackground(true);
    return shape;
}

// The memo's lines as typed, one per Enter (or Shift+Enter). The raw text, because the plain
// text would turn a typed non-breaking space into an ordinary one.
QStringList memoLines(const QPlainTextEdit *memo)
{
    QString text = memo->document()->toRawText();
    if (text.isEmpty())
        return {};
    text.replace(QChar::LineSeparator, QChar::ParagraphSeparator);
    return text.split(QChar::ParagraphSeparator);
}

} // namespace

void installGermanTranslations(QApplication &app)
{
    // The translator lives as long as the application.
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

TForm1::TForm1(QWidget *parent, PageBuilding building) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(captionText(kTitle));
    m_recovery = std::make_shared<RecoveryStore>();
    m_recoveryWriting = std::make_shared<std::atomic<bool>>(false);
    // Laid out in pixels for the classic 8-point dialog font; the same size keeps every
    // label clear of the field beside it.
    QFont windowFont = font();
    windowFont.setPixelSize(11);
    setFont(windowFont);

    buildMenu();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    setCentralWidget(PageControl1);

    auto *tab1 = new QWidget;
    tab1->setObjectName(QStringLiteral("TabSheet1"));
    m_descriptionPage = new QWidget;
    m_descriptionPage->setObjectName(QStringLiteral("TabSheet2"));
    m_scientistPage = new QWidget;
    m_scientistPage->setObjectName(QStringLiteral("TabSheet3"));
    m_publicationPage = new QWidget;
    m_publicationPage->setObjectName(QStringLiteral("TabSheet4"));
    PageControl1->addTab(tab1, QStringLiteral("Projekt"));
    PageControl1->addTab(m_descriptionPage, QStringLiteral("Projektbeschreibung"));
    PageControl1->addTab(m_scientistPage, QStringLiteral("Beteiligte Wissenschaftler"));
    PageControl1->addTab(m_publicationPage, QStringLiteral("Veröffentlichungen"));

    const CodeFields codes = buildProjectPage(tab1);
    fbnr = codes.fbnr;
    instkenn = codes.instkenn;
    abkenn = codes.abkenn;
    laufnr = codes.laufnr;
    // Marked while typing: characters the file can't hold everywhere, spelling where there
    // is prose.
    for (QLineEdit *code : {fbnr, instkenn, abkenn, laufnr})
        installLineEditMarks(code, false);

    PageControl1->setCurrentIndex(0);
    resize(769, 557);
    move(28, 25);
    // Smaller than designed, controls would overlap or vanish.
    setMinimumSize(size());

    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        // Reached without any of the ways the filter sees (accessibility, for one).
        ensurePagesBuilt();
        updateFormatMenu();
    });
    updateFormatMenu();

    new FileDrop(this, [this](const QString &path) { oeffnen(path); });
    nameControlsByTheirLabels(tab1);
    // Typing starts at once, in the first code.
    fbnr->setFocus(Qt::OtherFocusReason);

    m_saved.fbnr = fbnr->text();
    m_saved.instkenn = instkenn->text();
    m_saved.abkenn = abkenn->text();
    m_saved.laufnr = laufnr->text();
    watchForChanges();

    // Logging out or shutting down asks the close query; Cancel keeps the session alive.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, &TForm1::commitData);

    if (building == PageBuilding::AtOnce) {
        ensurePagesBuilt();
    } else {
        m_buildAfterFirstPaint = true;
        // A click, a key or the wheel on the tabs switches pages; the page must be there
        // before the switch, so that the focus moves into it as usual.
        PageControl1->installEventFilter(this);
        PageControl1->tabBar()->installEventFilter(this);
    }
}

void TForm1::ensurePagesBuilt()
{
    if (m_pagesBuilt)
        return;
    m_pagesBuilt = true;
    m_buildAfterFirstPaint = false;
    PageControl1->removeEventFilter(this);
    PageControl1->tabBar()->removeEventFilter(this);

    const DescriptionPage description = buildDescriptionPage(m_descriptionPage);
    Name = description.Name;
    rtftext = description.rtftext;
    drittmittel = description.drittmittel;
    Register = description.Register;

    wissenschaftler = new StringGrid(kScientistColumns, m_scientistPage);
    wissenschaftler->setObjectName(QStringLiteral("wissenschaftler"));
    wissenschaftler->setColumnWidths({74, 136, 171, 132});
    const GridButtons scientists = buildGridPage(
        m_scientistPage, wissenschaftler, {8, 40, 731, 418}, QStringLiteral("Hinzufuegen"),
        QStringLiteral("Einfuegen"), QStringLiteral("Loeschen"));
    connect(scientists.add, &QPushButton::clicked, this, &TForm1::HinzufuegenClick);
    connect(scientists.insert, &QPushButton::clicked, this, &TForm1::EinfuegenClick);
    connect(scientists.remove, &QPushButton::clicked, this, &TForm1::LoeschenClick);

    veroeffentlichungen = new StringGrid(kPublicationColumns, m_publicationPage);
    veroeffentlichungen->setObjectName(QStringLiteral("veroeffentlichungen"));
    veroeffentlichungen->setColumnWidths({108, 416});
    veroeffentlichungen->setAlwaysShowEditor(true);
    const GridButtons publications = buildGridPage(
        m_publicationPage, veroeffentlichungen, {8, 40, 732, 426}, QStringLiteral("hinzuver"),
        QStringLiteral("einfuever"), QStringLiteral("loeschver"));
    connect(publications.add, &QPushButton::clicked, this, &TForm1::hinzuverClick);
    connect(publications.insert, &QPushButton::clicked, this, &TForm1::einfueverClick);
    connect(publications.remove, &QPushButton::clicked, this, &TForm1::loeschverClick);

    installLineEditMarks(Name, true);
    installLineEditMarks(drittmittel->lineEdit(), false);
    installTextEditMarks(rtftext, TextKind::Description, true);
    installTextEditMarks(Register, TextKind::Field, true);
    wissenschaftler->setItemDelegate(new CellMarksDelegate({}, wissenschaftler));
    veroeffentlichungen->setItemDelegate(new CellMarksDelegate({1}, veroeffentlichungen));

    new CellToolTip(wissenschaftler);
    new CellToolTip(veroeffentlichungen);
    wissenschaftler->setAccessibleName(PageControl1->tabText(2));
    veroeffentlichungen->setAccessibleName(PageControl1->tabText(3));
    for (QWidget *page : {m_descriptionPage, m_scientistPage, m_publicationPage}) {
        nameControlsByTheirLabels(page);
        // Children made in a page already on screen stay hidden until shown.
        if (page->isVisible()) {
            for (QWidget *child : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (!child->isWindow() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide))
                    child->show();
            }
        }
    }
    if (m_initDone)
        init();
    updateFormatMenu();

    // The new controls hold the empty entry; what was typed meanwhile (only the codes can
    // have been) stays a change against it.
    const ProjectRecord built = record();
    m_saved.drittmittel = built.drittmittel;
    m_saved.Name = built.Name;
    m_saved.rtftext = built.rtftext;
    m_saved.Register = built.Register;
    m_saved.wissenschaftler = built.wissenschaftler;
    m_saved.veroeffentlichungen = built.veroeffentlichungen;
    watchPagesForChanges();
}

void TForm1::pagesNeeded() const
{
    // Building the pages changes nothing the caller can see, so a const query may be the
    // first to need them.
    if (!m_pagesBuilt)
        const_cast<TForm1 *>(this)->ensurePagesBuilt();
}

void TForm1::updateFormatMenu()
{
    // The formatting commands work on the description, which only its page shows.
    const bool shown = PageControl1->currentWidget() == m_descriptionPage;
    Format1->menuAction()->setEnabled(shown);
    for (QAction *action : Format1->actions())
        action->setEnabled(shown);
}

bool TForm1::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    // The pages nobody sees yet are built once the first page is on screen.
    if (event->type() == QEvent::Paint && m_buildAfterFirstPaint) {
        m_buildAfterFirstPaint = false;
        QTimer::singleShot(0, this, &TForm1::ensurePagesBuilt);
    }
    return handled;
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        ensurePagesBuilt();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// A window that goes away normally leaves no recovery copy: the user was asked already.
TForm1::~TForm1()
{
    m_recovery->remove();
}

void TForm1::watchForChanges()
{
    m_modifiedCheck = new QTimer(this);
    m_modifiedCheck->setSingleShot(true);
    m_modifiedCheck->setInterval(kModifiedCheckDelay);
    connect(m_modifiedCheck, &QTimer::timeout, this, &TForm1::confirmModified);
    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setSingleShot(true);
    m_recoveryTimer->setInterval(kRecoveryDelay);
    connect(m_recoveryTimer, &QTimer::timeout, this, &TForm1::writeRecoveryCopyInBackground);

    for (QLineEdit *edit : {fbnr, instkenn, abkenn, laufnr})
        connect(edit, &QLineEdit::textChanged, this, &TForm1::entryChanged);
}

void TForm1::watchPagesForChanges()
{
    connect(Name, &QLineEdit::textChanged, this, &TForm1::entryChanged);
    connect(drittmittel, &QComboBox::editTextChanged, this, &TForm1::entryChanged);
    // The widget's signal, not its document's: opening a file gives it a new document.
    connect(rtftext, &QTextEdit::textChanged, this, &TForm1::entryChanged);
    connect(Register, &QPlainTextEdit::textChanged, this, &TForm1::entryChanged);
    for (StringGrid *grid : {wissenschaftler, veroeffentlichungen}) {
        QAbstractItemModel *model = grid->model();
        connect(model, &QAbstractItemModel::dataChanged, this, &TForm1::entryChanged);
        connect(model, &QAbstractItemModel::rowsInserted, this, &TForm1::entryChanged);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &TForm1::entryChanged);
        connect(model, &QAbstractItemModel::modelReset, this, &TForm1::entryChanged);
    }
}

// Cheap on every keystroke: the entry is only compared once typing pauses.
void TForm1::entryChanged()
{
    if (m_settingRecord)
        return;
    m_changed = true;
    // Whatever the user agreed to lose at a session end, this is newer.
    m_sessionEndAgreed = QDeadlineTimer();
    setWindowModified(true);
    m_modifiedCheck->start();
    if (!m_recoveryTimer->isActive())
        m_recoveryTimer->start();
}

void TForm1::confirmModified()
{
    if (!m_changed)
        return;
    ensurePagesBuilt();
    // Reading a long description costs a noticeable moment, so the marker relies on the
    // document's own modified state, which undo brings back to unmodified. Edited and taken
    // back otherwise, the description is compared exactly when a question is due.
    if (rtftext->document()->isModified()) {
        setWindowModified(true);
        return;
    }
    ProjectRecord current = recordWithoutDescription();
    current.rtftext = m_saved.rtftext;
    if (sameContent(current, m_saved)) {
        // Typed and taken back: nothing is unsaved after all.
        m_changed = false;
        setWindowModified(false);
        m_recoveryTimer->stop();
        m_recovery->remove();
        return;
    }
    setWindowModified(true);
}

bool TForm1::hasUnsavedChanges() const
{
    return m_changed && !sameContent(record(), m_saved);
}

bool TForm1::discardLosesData() const
{
    // The contains-data test first: it looks at the controls and is cheap for an empty entry.
    return m_changed && enthaeltDaten() && luve::discardLosesData(record(), m_saved);
}

void TForm1::markSaved(const ProjectRecord &saved)
{
    ensurePagesBuilt();
    m_saved = saved;
    m_changed = false;
    rtftext->document()->setModified(false);
    m_modifiedCheck->stop();
    m_recoveryTimer->stop();
    setWindowModified(false);
    m_recovery->remove();
}

void TForm1::writeRecoveryCopy()
{
    m_recoveryTimer->stop();
    if (!m_changed)
        return;
    const ProjectRecord current = record();
    if (sameContent(current, m_saved)) {
        confirmModified();
        return;
    }
    const Result<void> written = m_recovery->write(current, m_currentFileName);
    // A copy that can't be written must not interrupt the user's typing every few seconds;
    // the entry itself is untouched, and the next change tries again.
    if (!written)
        qWarning("%s", qUtf8Printable(written.error()));
}

void TForm1::writeRecoveryCopyInBackground()
{
    if (!m_changed)
        return;
    // One write at a time; a change meanwhile is written by the next one.
    if (m_recoveryWriting->exchange(true)) {
        m_recoveryTimer->start();
        return;
    }
    const ProjectRecord current = record();
    if (sameContent(current, m_saved)) {
        m_recoveryWriting->store(false);
        confirmModified();
        return;
    }
    const quint64 generation = m_recovery->generation();
    QThreadPool::globalInstance()->start([store = m_recovery, busy = m_recoveryWriting, current,
                                          file = m_currentFileName, generation] {
        const Result<void> written = store->write(current, file, generation);
        if (!written)
            qWarning("%s", qUtf8Printable(written.error()));
        busy->store(false);
    });
}

bool TForm1::offerRecovery()
{
    for (OrphanCopy &copy : m_recovery->findOrphans()) {
        Result<RecoveredEntry> entry = copy.read();
        if (!entry) {
            Result<QString> aside = copy.moveAside();
            QString message = entry.error();
            message += aside ? QStringLiteral("\nSie wurde als „%1“ beiseitegelegt.")
                                   .arg(QDir::toNativeSeparators(aside.value()))
                             : QStringLiteral("\n") + aside.error();
            dialogs::showError(this, message);
            continue;
        }
        const QString file = entry->fileName.isEmpty() ? QStringLiteral("unbenannt")
                                                       : QDir::toNativeSeparators(entry->fileName);
        const QString when = QLocale().toString(entry->writtenAt, QLocale::ShortFormat);
        const QString question =
            QStringLiteral("Lumaverbund wurde nicht ordnungsgemäß beendet. Es gibt eine "
                           "Wiederherstellungskopie des Eintrags „%1“ vom %2.\n\n"
                           "Soll sie wiederhergestellt werden? Bei „Nein“ wird sie gelöscht.")
                .arg(file, when);
        if (dialogs::askYesNo(this, question) != dialogs::Answer::Ok) {
            copy.discard();
            continue;
        }
        resetall();
        m_settingRecord = true;
        setRecord(entry->record);
        m_settingRecord = false;
        m_currentFileName = entry->fileName;
        if (!m_currentFileName.isEmpty())
            setCaptionFor(m_currentFileName);
        // Restored, but not saved: it still differs from every file, so it counts as changed
        // and is kept safe at once under this window's own copy.
        m_saved = ProjectRecord();
        luve::resetall(m_saved);
        m_changed = true;
        setWindowModified(true);
        writeRecoveryCopy();
        copy.discard();
        return true;
    }
    return false;
}

void TForm1::buildMenu()
{
    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(menuBar);

    QMenu *datei = menuBar->addMenu(QStringLiteral("&Datei"));
    datei->setObjectName(QStringLiteral("Datei1"));
    const auto item = [this](QMenu *menu, const char *name, const QString &caption,
                             void (TForm1::*handler)(), const QKeySequence &shortcut = {}) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1StringView(name));
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    item(datei, "Neu1", QStringLiteral("&Neu"), &TForm1::Neu1Click, QKeySequence::New);
    item(datei, "Laden1", QStringLiteral("Ö&ffnen..."), &TForm1::Laden1Click, QKeySequence::Open);
    QMenu *recent = datei->addMenu(QStringLiteral("&Zuletzt geöffnet"));
    recent->setObjectName(QStringLiteral("Zuletzt1"));
    m_recentFiles = new RecentFiles(recent);
    connect(m_recentFiles, &RecentFiles::fileChosen, this, &TForm1::oeffnen);
    // Another window may have opened a file since.
    connect(datei, &QMenu::aboutToShow, m_recentFiles, &RecentFiles::refresh);
    item(datei, "Speichern1", QStringLiteral("&Speichern"), &TForm1::Speichern1Click,
         QKeySequence::Save);
    item(datei, "Speichernunter1", QStringLiteral("Speichern &unter..."),
         &TForm1::Speichernunter1Click, QKeySequence::SaveAs);
    item(datei, "Drucken1", QStringLiteral("&Drucken"), &TForm1::Drucken1Click,
         QKeySequence::Print);
    item(datei, "AlsPdf1", QStringLiteral("Als &PDF speichern..."), &TForm1::AlsPdf1Click);
    item(datei, "Pruefen1", QStringLiteral("&Prüfen..."), &TForm1::Pruefen1Click);
    item(datei, "Beenden1", QStringLiteral("&Beenden"), &TForm1::Beenden1Click, QKeySequence::Quit);

    // The formatting commands of the buttons above the description, with their shortcuts;
    // filled where the buttons are made.
    Format1 = menuBar->addMenu(QStringLiteral("F&ormat"));
    Format1->setObjectName(QStringLiteral("Format1"));

    QMenu *help = menuBar->addMenu(QStringLiteral("&?"));
    help->setObjectName(QStringLiteral("N1"));
    item(help, "Info1", QStringLiteral("Info"), &TForm1::Info1Click);
}

TForm1::CodeFields TForm1::buildProjectPage(QWidget *page)
{
    auto *pageAnchors = new Anchors(page, kPageDesignSize);
    auto *group = new QGroupBox(QStringLiteral("Projektkennung"), page);
    group->setObjectName(QStringLiteral("GroupBox1"));
    pageAnchors->place(group, {8, 8, 730, 249}, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);

    auto *inGroup = new Anchors(group, kGroupBoxDesignSize);
    const auto label = [&](const char *name, const QString &text, const QRect &rect) {
        QLabel *l = makeLabel(group, name, text);
        inGroup->place(l, labelRect(l, rect));
        return l;
    };
    label("Label5", QStringLiteral("Die folgenden Angaben entnehmen Sie bitte der WWW-Seite:"),
          {16, 32, 293, 13});
    QLabel *address = label(
        "Label6", QStringLiteral("https://www.uni-talbrunn.de/forschungsbericht/kennungen.html"),
        {16, 48, 365, 13});
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);

    const auto code = [&](const char *labelName, const QString &caption, const QRect &labelRect,
                          const char *name, int top) {
        auto *edit = new QLineEdit(group);
        edit->setObjectName(QLatin1StringView(name));
        edit->setMaxLength(kNoLimit);
        limitTyping(edit, kCodeLimit);
        label(labelName, caption, labelRect)->setBuddy(edit);
        inGroup->place(edit, {208, top, 41, 21});
        return edit;
    };
    CodeFields fields;
    fields.fbnr =
        code("Label1", QStringLiteral("Fachbereichsnummer:"), {16, 84, 104, 13}, "fbnr", 80);
    fields.instkenn = code("Label2", QStringLiteral("Institutskennbuchstaben:"), {16, 119, 119, 13},
                           "instkenn", 115);
    fields.abkenn = code("Label3", QStringLiteral("Arbeitsbereichkennbuchstaben:"),
                         {16, 153, 150, 13}, "abkenn", 149);
    fields.laufnr = code("Label4", QStringLiteral("Laufende Projektnummer:"), {16, 188, 121, 13},
                         "laufnr", 184);

    setTabOrder(fields.fbnr, fields.instkenn);
    setTabOrder(fields.instkenn, fields.abkenn);
    setTabOrder(fields.abkenn, fields.laufnr);
    return fields;
}

TForm1::DescriptionPage TForm1::buildDescriptionPage(QWidget *page)
{
    DescriptionPage fields;
    auto *anchors = new Anchors(page, kPageDesignSize);
    const Qt::Edges leftTopRight = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge;
    const Qt::Edges allEdges = leftTopRight | Qt::BottomEdge;
    const Qt::Edges leftBottom = Qt::LeftEdge | Qt::BottomEdge;
    const Qt::Edges leftRightBottom = Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge;

    const auto label = [&](const char *name, const QString &text, const QRect &rect,
                           Qt::Edges edges, QWidget *buddy) {
        QLabel *l = makeLabel(page, name, text);
        l->setBuddy(buddy);
        anchors->place(l, labelRect(l, rect), edges);
    };

    auto *name = new QLineEdit(page);
    name->setObjectName(QStringLiteral("Name"));
    name->setMaxLength(kNoLimit);
    anchors->place(name, {8, 24, 729, 21}, leftTopRight);
    label("Label8", QStringLiteral("Projektname:"), {8, 8, 62, 13}, Qt::LeftEdge | Qt::TopEdge,
          name);
    fields.Name = name;

    // Bold and italic as in every word processor; superscript and subscript as in German ones.
    // None is an Alt key, so they clash with no caption's letter.
    const auto isBold = [](const CharAttrs &a) { return a.bold; };
    const auto isItalic = [](const CharAttrs &a) { return a.italic; };
    const auto isUp = [](const CharAttrs &a) {
        return scriptLevel(a.color) == ScriptLevel::Superscript;
    };
    const auto isDown = [](const CharAttrs &a) {
        return scriptLevel(a.color) == ScriptLevel::Subscript;
    };
    const auto isGreek = [](const CharAttrs &a) { return a.isGreek(); };
    struct FormatButton
    {
        const char *name;
        QString caption;
        QRect rect;
        bool takesFocus;
        void (TForm1::*handler)();
        QKeySequence shortcut;
        std::function<bool(const CharAttrs &)> isOn; // empty: no format that is on or off
    };
    const FormatButton buttons[] = {
        {"Fett",
         QStringLiteral("&Fett"),
         {147, 84, 41, 21},
         false,
         &TForm1::FettClick,
         QKeySequence::Bold,
         isBold},
        {"Kursiv",
         QStringLiteral("&Kursiv"),
         {226, 84, 55, 21},
         false,
         &TForm1::KursivClick,
         QKeySequence::Italic,
         isItalic},
        {"hoch",
         QStringLiteral("&Hoch"),
         {530, 56, 49, 21},
         true,
         &TForm1::hochClick,
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
         isUp},
        {"tief",
         QStringLiteral("&Tief"),
         {530, 84, 49, 21},
         true,
         &TForm1::tiefClick,
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B),
         isDown},
        {"griechisch",
         QStringLiteral("&Griechische Zeichen"),
         {147, 56, 134, 21},
         true,
         &TForm1::griechischClick,
         {},
         isGreek},
        {"Normal",
         QStringLiteral("&Normal"),
         {314, 84, 59, 21},
         false,
         &TForm1::NormalClick,
         {},
         {}},
        {"absatz",
         QStringLiteral("&Absatz einfügen"),
         {388, 84, 111, 21},
         true,
         &TForm1::absatzClick,
         {},
         {}},
        {"paste",
         QStringLiteral("aus Zwischenablage &einfügen"),
         {314, 56, 185, 21},
         false,
         &TForm1::pasteClick,
         {},
         {}},
    };
    QHash<QLatin1StringView, QPushButton *> made;
    // Each button has its item in the Format menu; the ones for a format that is on or off
    // are checkable and show it for the text at the cursor.
    QList<std::tuple<QPushButton *, QAction *, std::function<bool(const CharAttrs &)>>> states;
    for (const FormatButton &button : buttons) {
        const QLatin1StringView buttonName(button.name);
        QPushButton *b = makeButton(page, buttonName, button.caption, button.takesFocus);
        anchors->place(b, button.rect);
        connect(b, &QPushButton::clicked, this, button.handler);
        made.insert(buttonName, b);
        QAction *action = Format1->addAction(button.caption);
        action->setObjectName(QLatin1StringView(button.name) + QLatin1Char('1'));
        action->setShortcut(button.shortcut);
        connect(action, &QAction::triggered, this, button.handler);
        QString tip = QString(button.caption).remove(QLatin1Char('&'));
        if (!button.shortcut.isEmpty())
            tip += QStringLiteral(" (%1)").arg(button.shortcut.toString(QKeySequence::NativeText));
        b->setToolTip(tip);
        if (button.isOn)
            states.append({b, action, button.isOn});
    }

    auto *legend = new QGroupBox(QStringLiteral("Ausrichtung in Zeile"), page);
    legend->setObjectName(QStringLiteral("GroupBox2"));
    anchors->place(legend, {596, 48, 144, 57});
    legendSquare(legend, "Shape2", QColor(255, 0, 0))->setGeometry(8, 18, 9, 9);
    QLabel *up = makeLabel(legend, "StaticText2", QStringLiteral("hochgestellt"));
    up->setGeometry(labelRect(up, {24, 16, 61, 17}));
    legendSquare(legend, "Shape1", QColor(0, 128, 0))->setGeometry(8, 36, 9, 9);
    QLabel *down = makeLabel(legend, "StaticText1", QStringLiteral("tiefgestellt"));
    down->setGeometry(labelRect(down, {24, 34, 51, 17}));

    auto *description = new DescriptionEdit(page);
    description->setObjectName(QStringLiteral("rtftext"));
    anchors->place(description, {8, 112, 732, 194}, allEdges);
    label("Label9", QStringLiteral("Projektbeschreibung:"), {8, 96, 100, 13},
          Qt::LeftEdge | Qt::TopEdge, description);
    fields.rtftext = description;
    auto *formatState = new FormatState(description);
    for (const auto &[b, action, isOn] : std::as_const(states))
        formatState->bind(isOn, b, action);
    anchors->place(makeGreekTableButton(page, description), {284, 56, 27, 21});

    auto *funding = new QComboBox(page);
    funding->setObjectName(QStringLiteral("drittmittel"));
    funding->setEditable(true);
    funding->addItems(fundingBodies());
    funding->setMaxVisibleItems(8);
    funding->setInsertPolicy(QComboBox::NoInsert);
    // What the user types is the value; completing it to a list item would change it.
    funding->setCompleter(nullptr);
    funding->setCurrentIndex(-1);
    funding->setEditText(QString());
    funding->lineEdit()->setMaxLength(kNoLimit);
    anchors->place(funding, {8, 336, 732, 21}, leftRightBottom);
    label("Label7", QStringLiteral("Drittmittelgeber (Angabe freigestellt):"), {8, 320, 169, 13},
          leftBottom, funding);
    fields.drittmittel = funding;

    auto *keywords = new QPlainTextEdit(page);
    keywords->setObjectName(QStringLiteral("Register"));
    keywords->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    keywords->setTabChangesFocus(true);
    keywords->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    keywords->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    anchors->place(keywords, {8, 384, 732, 74}, leftRightBottom);
    label("Label10", QStringLiteral("Sachregister-Einträge: (ein Stichwort pro Zeile)"),
          {8, 369, 218, 13}, leftBottom, keywords);
    fields.Register = keywords;

    QWidget *order[] = {name,
                        funding,
                        description,
                        keywords,
                        made.value(QLatin1StringView("absatz")),
                        made.value(QLatin1StringView("griechisch")),
                        made.value(QLatin1StringView("hoch")),
                        made.value(QLatin1StringView("tief"))};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    return fields;
}

TForm1::GridButtons TForm1::buildGridPage(QWidget *page, StringGrid *grid, const QRect &gridRect,
                                          const QString &addName, const QString &insertName,
                                          const QString &deleteName)
{
    auto *anchors = new Anchors(page, kPageDesignSize);
    anchors->place(grid, gridRect, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    QPushButton *add = makeButton(page, addName, QStringLiteral("&Hinzufügen"), true);
    QPushButton *insert = makeButton(page, insertName, QStringLiteral("&Einfügen"), true);
    QPushButton *remove = makeButton(page, deleteName, QStringLiteral("&Löschen"), true);
    anchors->place(add, {8, 8, 75, 25});
    anchors->place(insert, {88, 8, 75, 25});
    anchors->place(remove, {168, 8, 75, 25});
    setTabOrder(grid, add);
    setTabOrder(add, insert);
    setTabOrder(insert, remove);
    return {add, insert, remove};
}

// ---- the entry ----

ProjectRecord TForm1::record() const
{
    pagesNeeded();
    ProjectRecord r = recordWithoutDescription();
    r.rtftext = rtftext->description();
    return r;
}

ProjectRecord TForm1::recordWithoutDescription() const
{
    pagesNeeded();
    ProjectRecord r;
    r.fbnr = fbnr->text();
    r.instkenn = instkenn->text();
    r.abkenn = abkenn->text();
    r.laufnr = laufnr->text();
    r.drittmittel = drittmittel->currentText();
    r.Name = Name->text();
    r.Register = memoLines(Register);
    r.wissenschaftler = wissenschaftler->grid();
    r.veroeffentlichungen = veroeffentlichungen->grid();
    return r;
}

void TForm1::setRecord(const ProjectRecord &r)
{
    ensurePagesBuilt();
    fbnr->setText(r.fbnr);
    instkenn->setText(r.instkenn);
    abkenn->setText(r.abkenn);
    laufnr->setText(r.laufnr);
    drittmittel->setEditText(r.drittmittel);
    Name->setText(r.Name);
    rtftext->setDescription(r.rtftext);
    Register->setPlainText(r.Register.join(QLatin1Char('\n')));
    wissenschaftler->setGrid(r.wissenschaftler);
    veroeffentlichungen->setGrid(r.veroeffentlichungen);
}

bool TForm1::enthaeltDaten() const
{
    // The description's emptiness comes from the widget: converting a long description
    // would cost more than the answer needs.
    pagesNeeded();
    return luve::enthaeltDaten(recordWithoutDescription(), rtftext->isEmptyText());
}

void TForm1::resetall()
{
    ProjectRecord empty;
    luve::resetall(empty);
    m_settingRecord = true;
    setRecord(empty);
    m_settingRecord = false;
    m_currentFileName.clear();
    setWindowTitle(captionText(kTitle));
    markSaved(record());
}

QString TForm1::defaultName() const
{
    return defaultFileName(recordWithoutDescription());
}

void TForm1::setdeffilename()
{
    m_currentFileName = defaultName();
}

void TForm1::setCaptionFor(const QString &path)
{
    setWindowTitle(captionText(captionFor(path)));
}

// ---- file commands ----

void TForm1::Neu1Click()
{
    if (discardLosesData() && dialogs::ask(this, kDiscardQuestion) != dialogs::Answer::Ok)
        return;
    resetall();
}

void TForm1::Laden1Click()
{
    if (discardLosesData() && dialogs::ask(this, kDiscardQuestion) != dialogs::Answer::Ok)
        return;
    const QString chosen =
        dialogs::getOpenFileName(this, m_openDialogFileName, kProjectFilter, kProjectSuffix);
    if (chosen.isEmpty())
        return;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    const QString before = m_openDialogFileName;
    m_openDialogFileName = path;
    // A file refused as no project file is not the one to propose next time.
    if (!laden(path))
        m_openDialogFileName = before;
}

void TForm1::oeffnen(const QString &chosen)
{
    const QString path = QFileInfo(chosen).absoluteFilePath();
    if (!QFileInfo(path).isFile()) {
        m_recentFiles->remove(path);
        dialogs::showError(this, QStringLiteral("Die Datei „%1“ gibt es nicht mehr. Sie wurde aus "
                                                "der Liste „Zuletzt geöffnet“ entfernt.")
                                     .arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (discardLosesData() && dialogs::ask(this, kDiscardQuestion) != dialogs::Answer::Ok)
        return;
    const QString before = m_openDialogFileName;
    m_openDialogFileName = path;
    if (!laden(path))
        m_openDialogFileName = before;
}

bool TForm1::laden(const QString &chosen)
{
    ensurePagesBuilt();
    const QString path = QFileInfo(chosen).absoluteFilePath();
    // A file that could not even be opened changes nothing; one that failed while being read
    // leaves the caption empty, as the read had begun.
    const Result<std::unique_ptr<QFile>> file = openForReading(path);
    if (!file) {
        dialogs::showError(this, file.error());
        return true;
    }
    const QString caption = windowTitle();
    setWindowTitle(QString());
    const Result<QByteArray> bytes = readOpenedFile(*file.value());
    if (!bytes) {
        dialogs::showError(this, bytes.error());
        return true;
    }
    const OpenedFile opened = parseProjectFile(bytes.value());
    if (opened.elementCount == 0) {
        // Adopting it would show an empty entry under its name, and the next Save would
        // replace the file with that.
        setWindowTitle(caption);
        dialogs::showError(this, notProjectFileMessage(path));
        return false;
    }
    resetall();
    m_currentFileName = path;
    setCaptionFor(path);
    m_settingRecord = true;
    setRecord(opened.record);
    m_settingRecord = false;
    markSaved(record());
    m_recentFiles->add(path);
    if (!opened.warnings.isEmpty())
        dialogs::showWarning(this, opened.warnings.join(QLatin1Char('\n')));
    return true;
}

void TForm1::Speichern1Click()
{
    if (!m_currentFileName.isEmpty()) {
        saveall(0);
        return;
    }
    Speichernunter1Click();
}

void TForm1::Speichernunter1Click()
{
    setdeffilename();
    const QString chosen =
        dialogs::getSaveFileName(this, m_currentFileName, kProjectFilter, kProjectSuffix);
    if (chosen.isEmpty()) {
        m_currentFileName.clear();
        return;
    }
    m_currentFileName = QFileInfo(chosen).absoluteFilePath();
    saveall(1);
}

void TForm1::saveall(int ask)
{
    ensurePagesBuilt();
    if (ask == 1 && QFileInfo::exists(m_currentFileName) &&
        dialogs::ask(this, kOverwriteQuestion) != dialogs::Answer::Ok) {
        m_currentFileName.clear();
        return;
    }
    // Refused before anything is written, all at once; Ersetzen mends them and saves.
    if (const QList<UnsavableCharacter> unsavable = unsavableCharacters(record());
        !unsavable.isEmpty()) {
        if (dialogs::offer(this, unsavableMessage(unsavable) + kReplaceHint, kReplaceButton) !=
            dialogs::Answer::Ok)
            return;
        replaceUnsavableIn(rtftext, TextKind::Description);
        replaceUnsavableIn(Register);
        replaceUnsavableIn(wissenschaftler);
        replaceUnsavableIn(veroeffentlichungen);
        for (QLineEdit *edit : {fbnr, instkenn, abkenn, laufnr, Name, drittmittel->lineEdit()})
            replaceUnsavableIn(edit);
    }
    // The core builds the whole file before touching the disk and replaces the old file only
    // when the new one is complete; on failure the current file name stays for the next Save.
    const ProjectRecord current = record();
    const Result<void> saved = saveProjectFile(m_currentFileName, current);
    if (!saved) {
        dialogs::showError(this, saved.error());
        return;
    }
    setCaptionFor(m_currentFileName);
    m_openDialogFileName = m_currentFileName;
    markSaved(current);
    m_recentFiles->add(m_currentFileName);
}

void TForm1::Drucken1Click()
{
    const std::unique_ptr<QTextDocument> report = buildReport(record(), QDate::currentDate());
    const Result<void> printed = printReport(*report);
    if (!printed)
        dialogs::showError(this, printed.error());
}

void TForm1::AlsPdf1Click()
{
    // Proposes the project file's name with the PDF's suffix, beside it.
    const QFileInfo project(m_currentFileName.isEmpty() ? defaultName() : m_currentFileName);
    const QString proposed = project.isAbsolute()
                                 ? project.absolutePath() + QLatin1Char('/') +
                                       project.completeBaseName() + QStringLiteral(".pdf")
                                 : project.completeBaseName() + QStringLiteral(".pdf");
    const QString path = dialogs::getSaveFileName(
        this, proposed, QStringLiteral("PDF-Dateien (*.pdf)"), QStringLiteral("pdf"), true);
    if (path.isEmpty())
        return;
    const std::unique_ptr<QTextDocument> report = buildReport(record(), QDate::currentDate());
    const Result<void> written = writeReportPdf(*report, path);
    if (!written)
        dialogs::showError(this, written.error());
}

void TForm1::Pruefen1Click()
{
    if (m_checkDialog) {
        m_checkDialog->recheck();
    } else {
        // The file name is checked against the file the entry was last read from or saved to.
        m_checkDialog = new CheckDialog(
            [this] {
                return checkEntry(CheckedEntry{m_currentFileName, record(), {}, -1});
            },
            this);
        m_checkDialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_checkDialog, &CheckDialog::findingActivated, this, &TForm1::goToFinding);
    }
    m_checkDialog->show();
    m_checkDialog->raise();
    m_checkDialog->activateWindow();
}

void TForm1::goToFinding(const CheckPlace &place)
{
    ensurePagesBuilt();
    QWidget *target = nullptr;
    if (!place.field)
        return;
    switch (*place.field) {
    case RecordField::fbnr:
        target = fbnr;
        break;
    case RecordField::instkenn:
        target = instkenn;
        break;
    case RecordField::abkenn:
        target = abkenn;
        break;
    case RecordField::laufnr:
        target = laufnr;
        break;
    case RecordField::drittmittel:
        target = drittmittel;
        break;
    case RecordField::Name:
        target = Name;
        break;
    case RecordField::rtftext:
        target = rtftext;
        break;
    case RecordField::Register:
        target = Register;
        break;
    case RecordField::wissenschaftler:
        target = wissenschaftler;
        break;
    case RecordField::veroeffentlichungen:
        target = veroeffentlichungen;
        break;
    }
    for (int page = 0; page < PageControl1->count(); ++page) {
        if (PageControl1->widget(page)->isAncestorOf(target))
            PageControl1->setCurrentIndex(page);
    }
    activateWindow();
    target->setFocus(Qt::OtherFocusReason);

    if (auto *edit = qobject_cast<QLineEdit *>(target)) {
        if (place.position >= 0)
            edit->setCursorPosition(place.position);
    } else if (target == rtftext && place.position >= 0) {
        // The check counts a line break as CR LF, the document as one paragraph end.
        const QString text = rtftext->description().plainText();
        const int breaks = int(QStringView(text).left(place.position).count(u"\r\n"));
        QTextCursor cursor = rtftext->textCursor();
        cursor.setPosition(
            std::min(place.position - breaks, rtftext->document()->characterCount() - 1));
        rtftext->setTextCursor(cursor);
    } else if (target == Register) {
        const QTextBlock block = Register->document()->findBlockByNumber(place.row);
        if (block.isValid()) {
            QTextCursor cursor(block);
            cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                                std::max(0, place.position));
            Register->setTextCursor(cursor);
        }
    } else if (auto *grid = qobject_cast<StringGrid *>(target)) {
        if (place.row >= 1 && place.row < grid->rowCount()) {
            grid->setCurrentIndex(grid->model()->index(place.row - 1, std::max(0, place.column)));
        }
    }
}

void TForm1::Beenden1Click()
{
    if (discardLosesData() && dialogs::ask(this, kExitQuestion) != dialogs::Answer::Ok)
        return;
    // Ending the application closes its windows; the user has answered already.
    m_closeAgreed = true;
    QCoreApplication::quit();
}

void TForm1::Info1Click()
{
    auto *info = new Tinfo(this);
    info->setAttribute(Qt::WA_DeleteOnClose);
    info->show();
    info->activateWindow();
}

bool TForm1::FormCloseQuery()
{
    if (!discardLosesData())
        return true;
    return dialogs::ask(this, kDiscardQuestion) == dialogs::Answer::Ok;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    const bool agreed = m_closeAgreed || !m_sessionEndAgreed.hasExpired();
    // An agreement covers the one close it was given for.
    m_sessionEndAgreed = QDeadlineTimer();
    if (agreed || FormCloseQuery()) {
        event->accept();
        m_recovery->remove();
    } else {
        event->ignore();
    }
}

bool TForm1::sessionEndQuery()
{
    m_sessionEndAgreed = QDeadlineTimer();
    if (!FormCloseQuery())
        return false;
    m_sessionEndAgreed = QDeadlineTimer(m_sessionEndGrace);
    return true;
}

void TForm1::commitData(QSessionManager &manager)
{
    if (!manager.allowsInteraction())
        return;
    const bool mayEnd = sessionEndQuery();
    manager.release();
    if (!mayEnd)
        manager.cancel();
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_initDone) {
        m_initDone = true;
        init();
    }
}

void TForm1::init()
{
    // Deferred grids get their headings when they are built.
    if (!m_pagesBuilt)
        return;
    wissenschaftler->setHeaderTexts({QStringLiteral("Titel"), QStringLiteral("Vorname"),
                                     QStringLiteral("Nachname"), QStringLiteral("Ggf. 2. Titel")});
    veroeffentlichungen->setHeaderTexts(
        {QStringLiteral("Autor(en)"), QStringLiteral("Titel, Erscheinungsort, Jahr")});
}

// ---- formatting buttons: each command works on the description's selection and hands it
// the focus ----

void TForm1::FettClick()
{
    rtftext->toggleBold();
}

void TForm1::KursivClick()
{
    rtftext->toggleItalic();
}

void TForm1::NormalClick()
{
    rtftext->makeNormal();
}

void TForm1::hochClick()
{
    rtftext->toggleSuperscript();
}

void TForm1::tiefClick()
{
    rtftext->toggleSubscript();
}

void TForm1::griechischClick()
{
    rtftext->toggleGreek();
}

void TForm1::absatzClick()
{
    rtftext->insertParagraphMark();
}

void TForm1::pasteClick()
{
    rtftext->pasteFromClipboard();
}

// ---- grid row commands: each works on the grid's selection and hands it the focus ----

void TForm1::HinzufuegenClick()
{
    wissenschaftler->addRow();
}

void TForm1::EinfuegenClick()
{
    wissenschaftler->insertRowAtSelection();
}

void TForm1::LoeschenClick()
{
    wissenschaftler->deleteRowAtSelection();
}

void TForm1::hinzuverClick()
{
    veroeffentlichungen->addRow();
}

void TForm1::einfueverClick()
{
    veroeffentlichungen->insertRowAtSelection();
}

void TForm1::loeschverClick()
{
    veroeffentlichungen->deleteRowAtSelection();
}

} // namespace luve
