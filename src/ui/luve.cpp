// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/luve.h"

#include "document/caption.h"
#include "document/entrydocument.h"
#include "document/recovery.h"
#include "projectfile/reader.h"
#include "projectfile/unsavable.h"
#include "projectfile/writer.h"
#include "ui/accessiblenames.h"
#include "ui/checkdialog.h"
#include "ui/descriptionedit.h"
#include "ui/descriptionpage.h"
#include "ui/dialogs.h"
#include "ui/editmenu.h"
#include "ui/filedrop.h"
#include "ui/findingplace.h"
#include "ui/gridpages.h"
#include "ui/helpwindow.h"
#include "ui/infof.h"
#include "ui/printcommands.h"
#include "ui/projectpage.h"
#include "ui/recentfiles.h"
#include "ui/referenceimport.h"
#include "ui/startup.h"
#include "ui/stringgrid.h"
#include "ui/textmarks.h"
#include "ui/wheelguard.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSessionManager>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>

#include <memory>
#include <utility>

namespace luve {

namespace {

// Built when asked, so that they come in the interface's language.
QString projectFilter()
{
    return TForm1::tr("Textdateien (*.txt)");
}
const QString kProjectSuffix = QStringLiteral("txt");
QString discardQuestion()
{
    return TForm1::tr(
        "Sind Sie sicher? Seit dem letzten Speichern geänderte Daten gehen verloren.");
}
QString exitQuestion()
{
    return TForm1::tr("Sind Sie sicher? Eventuell geänderte Daten gehen verloren.");
}
QString overwriteQuestion()
{
    return TForm1::tr("Die Datei existiert bereits. Sind Sie sicher,\n daß Sie diese Datei "
                      "überschreiben wollen?");
}

QString replaceHint()
{
    return TForm1::tr("\n\n„Ersetzen“ setzt dafür die nächstliegenden Zeichen ein (etwa L für Ł, "
                      "<= für ≤) und speichert dann.");
}
QString replaceButton()
{
    return TForm1::tr("&Ersetzen");
}
QString changedOnDisk()
{
    return TForm1::tr("Die Datei wurde seit dem Öffnen von einem anderen Programm geändert.");
}

// "[*]" is the modified marker's placeholder in a caption; a path may hold it literally.
QString captionText(const QString &text)
{
    QString escaped = text;
    escaped.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return escaped + QStringLiteral("[*]");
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

// The key the README promises on every platform, then the platform's own where it has one
// (an empty list under a platform or desktop that defines none).
QList<QKeySequence> withPlatformKeys(const QKeySequence &ours, QKeySequence::StandardKey key)
{
    QList<QKeySequence> keys{ours};
    for (const QKeySequence &platform : QKeySequence::keyBindings(key)) {
        if (!keys.contains(platform))
            keys.append(platform);
    }
    return keys;
}

} // namespace

TForm1::TForm1(QWidget *parent, PageBuilding building) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(captionText(kTitle));
    EntryDocument::Access access;
    access.entry = [this] { return record(); };
    access.entryWithoutDescription = [this] { return recordWithoutDescription(); };
    access.descriptionTouched = [this] {
        pagesNeeded();
        return rtftext->document()->isModified();
    };
    access.containsData = [this] { return enthaeltDaten(); };
    m_document = new EntryDocument(std::move(access), this);
    connect(m_document, &EntryDocument::modifiedChanged, this, &QWidget::setWindowModified);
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
    PageControl1->addTab(tab1, tr("Projekt"));
    PageControl1->addTab(m_descriptionPage, tr("Projektbeschreibung"));
    PageControl1->addTab(m_scientistPage, tr("Beteiligte Wissenschaftler"));
    PageControl1->addTab(m_publicationPage, tr("Veröffentlichungen"));

    const ProjectPage codes = buildProjectPage(tab1);
    fbnr = codes.fbnr;
    instkenn = codes.instkenn;
    abkenn = codes.abkenn;
    laufnr = codes.laufnr;

    // Every tab shows its whole caption: the window is never narrower than the tabs.
    PageControl1->tabBar()->setUsesScrollButtons(false);
    PageControl1->tabBar()->setElideMode(Qt::ElideNone);

    PageControl1->setCurrentIndex(0);
    // The layouts keep the window from shrinking below what its texts need. It opens at the
    // size of old, or larger where the system's text size asks for more room.
    resize(QSize(769, 557).expandedTo(minimumSizeHint()));
    move(28, 25);

    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        // Reached without any of the ways the filter sees (accessibility, for one).
        ensurePagesBuilt();
        updateFormatMenu();
    });
    updateFormatMenu();

    new FileDrop(this, [this](const QString &path) {
        // A reference manager's file goes into the publications; anything else is opened.
        if (ReferenceImporter::isReferenceFile(path)) {
            ensurePagesBuilt();
            PageControl1->setCurrentWidget(m_publicationPage);
            m_referenceImporter->importFile(path);
        } else {
            oeffnen(path);
        }
    });
    nameControlsByTheirLabels(tab1);
    // Typing starts at once, in the first code.
    fbnr->setFocus(Qt::OtherFocusReason);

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

    const DescriptionPage description = buildDescriptionPage(m_descriptionPage, Format1);
    Name = description.Name;
    rtftext = description.rtftext;
    drittmittel = description.drittmittel;
    Register = description.Register;
    wissenschaftler = buildScientistPage(m_scientistPage).grid;
    const GridPage publications = buildPublicationPage(m_publicationPage);
    veroeffentlichungen = publications.grid;
    m_referenceImporter = publications.importer;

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
    guardWheelIn(m_descriptionPage);
    // A page the tab widget hides tells no one that it now needs more room; the window grows
    // to what the new pages need, as it would have had they been built at once.
    PageControl1->updateGeometry();
    resize(size().expandedTo(minimumSizeHint()));
    if (m_initDone)
        init();
    updateFormatMenu();

    // The new controls hold the empty entry; what was typed meanwhile (only the codes can
    // have been) stays a change against it.
    m_document->adoptPages(record());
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

TForm1::~TForm1() = default;

void TForm1::watchForChanges()
{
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

void TForm1::entryChanged()
{
    if (m_settingRecord)
        return;
    // Whatever the user agreed to lose at a session end, this is newer.
    m_sessionEndAgreed = QDeadlineTimer();
    m_document->entryChanged();
}

bool TForm1::hasUnsavedChanges() const
{
    return m_document->hasUnsavedChanges();
}

bool TForm1::discardLosesData() const
{
    return m_document->discardLosesData();
}

void TForm1::markSaved(const ProjectRecord &saved)
{
    ensurePagesBuilt();
    // The description's own marker hints at changes from here on.
    rtftext->document()->setModified(false);
    m_document->markSaved(saved);
}

void TForm1::writeRecoveryCopy()
{
    m_document->writeRecoveryCopy();
}

RecoveryStore &TForm1::recoveryStore()
{
    return m_document->recoveryStore();
}

QString TForm1::currentFileName() const
{
    return m_document->fileName();
}

bool TForm1::offerRecovery()
{
    return offerRecoveryCopies(this, *m_document, [this](const RecoveredEntry &entry) {
        resetall();
        m_settingRecord = true;
        setRecord(entry.record);
        m_settingRecord = false;
        m_document->markRestored(entry.fileName);
        if (!entry.fileName.isEmpty())
            setCaptionFor(entry.fileName);
    });
}

void TForm1::buildMenu()
{
    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(menuBar);

    QMenu *datei = menuBar->addMenu(tr("&Datei"));
    datei->setObjectName(QStringLiteral("Datei1"));
    const auto item = [this](QMenu *menu, const char *name, const QString &caption,
                             void (TForm1::*handler)(), const QKeySequence &shortcut = {}) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1StringView(name));
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    item(datei, "Neu1", tr("&Neu"), &TForm1::Neu1Click, QKeySequence::New);
    item(datei, "Laden1", tr("Ö&ffnen..."), &TForm1::Laden1Click, QKeySequence::Open);
    QMenu *recent = datei->addMenu(tr("&Zuletzt geöffnet"));
    recent->setObjectName(QStringLiteral("Zuletzt1"));
    m_recentFiles = new RecentFiles(recent);
    connect(m_recentFiles, &RecentFiles::fileChosen, this, &TForm1::oeffnen);
    // Another window may have opened a file since.
    connect(datei, &QMenu::aboutToShow, m_recentFiles, &RecentFiles::refresh);
    item(datei, "Speichern1", tr("&Speichern"), &TForm1::Speichern1Click, QKeySequence::Save);
    item(datei, "Speichernunter1", tr("Speichern &unter..."), &TForm1::Speichernunter1Click)
        ->setShortcuts(
            withPlatformKeys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), QKeySequence::SaveAs));
    item(datei, "Drucken1", tr("&Drucken"), &TForm1::Drucken1Click, QKeySequence::Print);
    item(datei, "Druckvorschau1", tr("Druck&vorschau..."), &TForm1::Druckvorschau1Click);
    item(datei, "AlsPdf1", tr("Als &PDF speichern..."), &TForm1::AlsPdf1Click);
    // Alt+P is PDF's; a letter of the menu once.
    item(datei, "Pruefen1", tr("P&rüfen..."), &TForm1::Pruefen1Click);
    item(datei, "Beenden1", tr("&Beenden"), &TForm1::Beenden1Click)
        ->setShortcuts(withPlatformKeys(QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence::Quit));

    addEditMenu(menuBar, this);

    // The formatting commands of the buttons above the description, with their shortcuts;
    // filled where the buttons are made.
    Format1 = menuBar->addMenu(tr("F&ormat"));
    Format1->setObjectName(QStringLiteral("Format1"));

    QMenu *help = menuBar->addMenu(tr("&?"));
    help->setObjectName(QStringLiteral("N1"));
    item(help, "Handbuch1", tr("&Handbuch"), &TForm1::Handbuch1Click)
        ->setShortcuts(withPlatformKeys(QKeySequence(Qt::Key_F1), QKeySequence::HelpContents));
    item(help, "Info1", tr("Info"), &TForm1::Info1Click);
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
    m_document->setFileName(QString());
    m_encodingWarning.clear();
    setWindowTitle(captionText(kTitle));
    markSaved(record());
}

QString TForm1::defaultName() const
{
    return defaultFileName(recordWithoutDescription());
}

void TForm1::setdeffilename()
{
    m_document->setFileName(defaultName());
}

void TForm1::setCaptionFor(const QString &path)
{
    setWindowTitle(captionText(captionFor(path)));
}

// ---- file commands ----

void TForm1::Neu1Click()
{
    if (discardLosesData() && dialogs::ask(this, discardQuestion()) != dialogs::Answer::Ok)
        return;
    resetall();
}

void TForm1::Laden1Click()
{
    if (discardLosesData() && dialogs::ask(this, discardQuestion()) != dialogs::Answer::Ok)
        return;
    const QString chosen =
        dialogs::getOpenFileName(this, m_openDialogFileName, projectFilter(), kProjectSuffix);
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
        dialogs::showError(this, tr("Die Datei „%1“ gibt es nicht mehr. Sie wurde aus "
                                    "der Liste „Zuletzt geöffnet“ entfernt.")
                                     .arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (discardLosesData() && dialogs::ask(this, discardQuestion()) != dialogs::Answer::Ok)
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
    m_document->setFileName(path);
    setCaptionFor(path);
    m_settingRecord = true;
    setRecord(opened.record);
    m_settingRecord = false;
    markSaved(record());
    m_document->noteDiskState(path, bytes.value());
    m_recentFiles->add(path);
    // Until the next save writes Windows-1252, the check names the file's encoding too.
    m_encodingWarning = opened.encodingWarning;
    // The encoding is told first: the next save changes it.
    QStringList warnings = opened.warnings;
    if (!opened.encodingWarning.isEmpty())
        warnings.prepend(opened.encodingWarning);
    if (!warnings.isEmpty())
        dialogs::showWarning(this, warnings.join(QLatin1Char('\n')));
    return true;
}

void TForm1::Speichern1Click()
{
    if (!currentFileName().isEmpty()) {
        saveall(0);
        return;
    }
    Speichernunter1Click();
}

void TForm1::Speichernunter1Click()
{
    setdeffilename();
    const QString chosen =
        dialogs::getSaveFileName(this, currentFileName(), projectFilter(), kProjectSuffix);
    if (chosen.isEmpty()) {
        m_document->setFileName(QString());
        return;
    }
    m_document->setFileName(QFileInfo(chosen).absoluteFilePath());
    saveall(1);
}

void TForm1::saveall(int ask)
{
    ensurePagesBuilt();
    if (ask == 1 && QFileInfo::exists(currentFileName()) &&
        dialogs::ask(this, overwriteQuestion()) != dialogs::Answer::Ok) {
        m_document->setFileName(QString());
        return;
    }
    // Another program's change is not written over without a word; a save under another name
    // is always a way out.
    if (ask == 0 && m_document->changedOnDisk(currentFileName())) {
        enum { Overwrite, SaveAs, Cancel };
        const int choice = dialogs::choose(
            this, changedOnDisk(),
            {tr("&Überschreiben"), tr("Speichern &unter..."), tr("Abbrechen")}, Cancel);
        if (choice == SaveAs)
            Speichernunter1Click();
        if (choice != Overwrite)
            return;
    }
    // Refused before anything is written, all at once; Ersetzen mends them and saves.
    if (const QList<UnsavableCharacter> unsavable = unsavableCharacters(record());
        !unsavable.isEmpty()) {
        if (dialogs::offer(this, unsavableMessage(unsavable) + replaceHint(), replaceButton()) !=
            dialogs::Answer::Ok)
            return;
        replaceUnsavableIn(rtftext, TextKind::Description);
        replaceUnsavableIn(Register, RecordField::Register);
        replaceUnsavableIn(wissenschaftler, RecordField::wissenschaftler);
        replaceUnsavableIn(veroeffentlichungen, RecordField::veroeffentlichungen);
        for (const auto &[edit, field] :
             {std::pair{fbnr, RecordField::fbnr}, std::pair{instkenn, RecordField::instkenn},
              std::pair{abkenn, RecordField::abkenn}, std::pair{laufnr, RecordField::laufnr},
              std::pair{Name, RecordField::Name},
              std::pair{drittmittel->lineEdit(), RecordField::drittmittel}})
            replaceUnsavableIn(edit, field);
    }
    // The core builds the whole file before touching the disk and replaces the old file only
    // when the new one is complete; on failure the current file name stays for the next Save.
    const ProjectRecord current = record();
    const Result<QByteArray> bytes = projectFileBytes(current, headerMoment(), headerLocale());
    const Result<void> saved = bytes ? writeFileAtomically(currentFileName(), bytes.value())
                                     : Result<void>(Error{bytes.error()});
    if (!saved) {
        dialogs::showError(this, saved.error());
        return;
    }
    // Our own write is no other writer's change.
    m_document->noteDiskState(currentFileName(), bytes.value());
    m_encodingWarning.clear();
    setCaptionFor(currentFileName());
    m_openDialogFileName = currentFileName();
    markSaved(current);
    m_recentFiles->add(currentFileName());
}

void TForm1::Drucken1Click()
{
    printEntry(this, record());
}

void TForm1::Druckvorschau1Click()
{
    previewEntry(this, record());
}

void TForm1::AlsPdf1Click()
{
    writeEntryPdf(this, record(), currentFileName().isEmpty() ? defaultName() : currentFileName());
}

void TForm1::Pruefen1Click()
{
    if (m_checkDialog) {
        m_checkDialog->recheck();
    } else {
        // The file name is checked against the file the entry was last read from or saved to.
        m_checkDialog = new CheckDialog(
            [this] {
                CheckedEntry entry;
                entry.path = currentFileName();
                entry.record = record();
                entry.encodingWarning = m_encodingWarning;
                return checkEntry(entry);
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
    if (!place.field)
        return;
    const std::pair<RecordField, QWidget *> controls[] = {
        {RecordField::fbnr, fbnr},
        {RecordField::instkenn, instkenn},
        {RecordField::abkenn, abkenn},
        {RecordField::laufnr, laufnr},
        {RecordField::drittmittel, drittmittel},
        {RecordField::Name, Name},
        {RecordField::rtftext, rtftext},
        {RecordField::Register, Register},
        {RecordField::wissenschaftler, wissenschaftler},
        {RecordField::veroeffentlichungen, veroeffentlichungen},
    };
    for (const auto &[field, control] : controls) {
        if (field == *place.field)
            showPlace(PageControl1, control, place);
    }
}

void TForm1::Beenden1Click()
{
    if (discardLosesData() && dialogs::ask(this, exitQuestion()) != dialogs::Answer::Ok)
        return;
    // Ending the application closes its windows; the user has answered already.
    m_closeAgreed = true;
    QCoreApplication::quit();
}

void TForm1::Handbuch1Click()
{
    // The manual speaks the interface's language, which is German.
    showManual(this, QStringLiteral("de"));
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
    return dialogs::ask(this, discardQuestion()) == dialogs::Answer::Ok;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    const bool agreed = m_closeAgreed || !m_sessionEndAgreed.hasExpired();
    // An agreement covers the one close it was given for.
    m_sessionEndAgreed = QDeadlineTimer();
    if (agreed || FormCloseQuery()) {
        event->accept();
        m_document->recoveryStore().remove();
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
    wissenschaftler->setHeaderTexts(
        {tr("Titel"), tr("Vorname"), tr("Nachname"), tr("Ggf. 2. Titel")});
    veroeffentlichungen->setHeaderTexts({tr("Autor(en)"), tr("Titel, Erscheinungsort, Jahr")});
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
