// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/referenceimport.h"

#include "net/doilookup.h"
#include "net/orcidworks.h"
#include "references/gridimport.h"
#include "references/orcid.h"
#include "references/readers.h"
#include "ui/dialogs.h"
#include "ui/stringgrid.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QProgressDialog>
#include <QSettings>

namespace luve {

namespace {

// The iD last asked for: a project leader imports their own works year after year.
const QString kLastOrcidKey = QStringLiteral("letzteOrcidId");

} // namespace

// The grid is the QObject parent, so the importer is deleted along with it and m_grid is used
// without a null check. Both paste routes set up here end in importText(): key presses by way of
// eventFilter(), other pastes through the handler.
ReferenceImporter::ReferenceImporter(StringGrid *grid) : QObject(grid), m_grid(grid)
{
    // Ctrl+V reaches the grid or the editor open over one of its cells; both are seen here.
    // The grid's own paste (the menu's Einfügen) asks first.
    qApp->installEventFilter(this);
    grid->setPasteHandler([this](const QString &text) { return importText(text); });
}

ReferenceImporter::~ReferenceImporter()
{
    // The dialog belongs to the window, not to the importer, so it has to be deleted here. m_busy
    // is a QPointer and turns null if the window has already taken the dialog with it, so nothing
    // is deleted twice.
    if (m_busy)
        delete m_busy;
}

QString ReferenceImporter::fileFilter()
{
    return tr("Literaturangaben (*.bib *.ris *.json);;BibTeX (*.bib);;RIS (*.ris);;"
              "CSL-JSON (*.json);;Alle Dateien (*)");
}

bool ReferenceImporter::isReferenceFile(const QString &path)
{
    // Only the last suffix counts, in any case: "Werke.BIB" is accepted, "liste.bib.txt" is not.
    // The file itself is not opened.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"bib" || suffix == u"ris" || suffix == u"json";
}

void ReferenceImporter::chooseFile()
{
    const QString path =
        dialogs::getOpenFileName(m_grid->window(), QString(), fileFilter(), QStringLiteral("bib"));
    if (!path.isEmpty())
        importFile(path);
}

void ReferenceImporter::importFile(const QString &path)
{
    Result<QList<Reference>> read = readReferenceFile(path);
    if (!read) {
        dialogs::showError(m_grid->window(), read.error());
        return;
    }
    add(read.value());
}

// The tests run from the narrowest to the widest: a DOI, then a recognised format, then a real
// attempt at reading. True is also returned when reading fails and the error has been shown, so
// that the grid does not paste the broken references into a cell as well.
bool ReferenceImporter::importText(const QString &text)
{
    const QString doi = normalizedDoi(text);
    if (!doi.isEmpty()) {
        // The lookup only starts here; its reference arrives later through onLookupFinished().
        lookUpDoi(doi);
        return true;
    }
    const ReferenceFormat format = detectReferenceFormat(text);
    if (format == ReferenceFormat::None)
        return false;
    // Text in brackets is CSL-JSON only when it reads as such; else it is a cell's text.
    if (format == ReferenceFormat::CslJson && !readCslJson(text.toUtf8()).ok())
        return false;
    Result<QList<Reference>> read = readReferences(text, tr("Der eingefügte Text"));
    if (read) {
        add(read.value());
        return true;
    }
    // Text in which the readers find no reference at all (only a @comment, say) is the cell's.
    const Result<QList<Reference>> found = referencesInText(text);
    // Only a search that succeeds and finds nothing gives the text back to the grid. In every
    // other case the error from the first reading is shown.
    if (found && found->isEmpty())
        return false;
    dialogs::showError(m_grid->window(), read.error());
    return true;
}

void ReferenceImporter::askForDoi()
{
    const QString text =
        dialogs::getText(m_grid->window(), tr("DOI oder doi.org-Adresse der Veröffentlichung:"));
    if (text.isEmpty())
        return;
    const QString doi = normalizedDoi(text);
    // In importText() text that is no DOI may be something else; here a DOI was asked for, so it
    // is an error.
    if (doi.isEmpty()) {
        dialogs::showError(m_grid->window(),
                           tr("„%1“ ist keine DOI. Eine DOI beginnt mit „10.“, etwa "
                              "10.1000/xyz123, oder steht in einer Adresse "
                              "https://doi.org/….")
                               .arg(text));
        return;
    }
    lookUpDoi(doi);
}

void ReferenceImporter::lookUpDoi(const QString &doi)
{
    if (m_lookup && m_lookup->isRunning())
        return; // one lookup at a time: the busy dialog is modal anyway
    // The lookup object is created once and reused, so its finished signal is connected only here.
    // Connecting on every call would run onLookupFinished() several times for one answer.
    if (!m_lookup) {
        m_lookup = new DoiLookup(this);
        connect(m_lookup, &DoiLookup::finished, this, &ReferenceImporter::onLookupFinished);
    }
    QProgressDialog *busy = showBusy(tr("Die DOI „%1“ wird abgefragt...").arg(doi), 0);
    // Each lookup gets a new dialog, so this connection, unlike the one above, is made every time.
    connect(busy, &QProgressDialog::canceled, m_lookup, &DoiLookup::cancel);
    m_lookup->start(doi);
}

void ReferenceImporter::onLookupFinished()
{
    // Closed before anything else, so that the busy dialog is gone on every path and no message
    // has to compete with a modal window.
    closeBusy();
    if (m_lookup->wasCanceled())
        return; // the user stopped it: nothing to say
    const Result<Reference> &result = m_lookup->result();
    if (!result) {
        dialogs::showError(m_grid->window(), result.error());
        return;
    }
    add({result.value()});
}

// At most one busy dialog exists: an earlier one is closed first. The returned pointer is for
// connecting canceled() to the caller's own request; the dialog stays owned by the window and goes
// with closeBusy().
QProgressDialog *ReferenceImporter::showBusy(const QString &label, int maximum)
{
    closeBusy();
    m_busy = new QProgressDialog(label, tr("Abbrechen"), 0, maximum, m_grid->window());
    m_busy->setWindowTitle(QStringLiteral("Lumaverbund"));
    m_busy->setWindowModality(Qt::WindowModal);
    // Without this QProgressDialog waits a few seconds before it appears. Auto-close and
    // auto-reset are switched off because reaching the maximum, say 12 of 12, would otherwise hide
    // the dialog before the end of the fetch has been handled; closeBusy() decides that.
    m_busy->setMinimumDuration(0);
    m_busy->setAutoClose(false);
    m_busy->setAutoReset(false);
    m_busy->setValue(0);
    m_busy->show();
    return m_busy;
}

void ReferenceImporter::closeBusy()
{
    if (m_busy) {
        // The connections are cut first, so that a late canceled() from the old dialog cannot stop
        // a request that reuses the same lookup or fetch object.
        m_busy->disconnect(this);
        // The null check matters: disconnect() takes a null receiver as "every receiver" and would
        // cut the dialog's own connections too.
        if (m_lookup)
            m_busy->disconnect(m_lookup);
        if (m_orcid)
            m_busy->disconnect(m_orcid);
        // This can run inside one of the dialog's own signals or its setValue(), so deletion waits
        // for the event loop. m_busy is cleared at once, which tells the progress handler that the
        // dialog is gone.
        m_busy->deleteLater();
        m_busy = nullptr;
    }
}

void ReferenceImporter::askForOrcid()
{
    QSettings settings;
    const QString text =
        dialogs::getText(m_grid->window(),
                         tr("ORCID iD der Person, deren Werke übernommen werden sollen (auch als "
                            "Adresse https://orcid.org/…):"),
                         settings.value(kLastOrcidKey).toString());
    if (text.isEmpty())
        return;
    const Result<QString> orcid = orcidFromText(text);
    if (!orcid) {
        dialogs::showError(m_grid->window(), orcid.error());
        return;
    }
    // Stored only after orcidFromText() has accepted it, so a mistyped iD does not displace the
    // last good one.
    settings.setValue(kLastOrcidKey, orcid.value());
    lookUpOrcid(orcid.value());
}

// The first of two requests. listWorks() leads to onOrcidListed(), which queues
// chooseOrcidWorks(); that starts fetchWorks(), whose answers end in onOrcidFetched().
void ReferenceImporter::lookUpOrcid(const QString &orcid)
{
    if (m_orcid && m_orcid->isRunning())
        return; // the busy dialog is modal anyway
    if (!m_orcid) {
        m_orcid = new OrcidWorksFetch(this);
        connect(m_orcid, &OrcidWorksFetch::listed, this, &ReferenceImporter::onOrcidListed);
        connect(m_orcid, &OrcidWorksFetch::fetched, this, &ReferenceImporter::onOrcidFetched);
        connect(m_orcid, &OrcidWorksFetch::progress, this, [this](int done, int total) {
            if (!m_busy)
                return;
            m_busy->setLabelText(
                tr("Die Werke werden bei ORCID abgefragt: %1 von %2...").arg(done).arg(total));
            // Last: a modal progress dialog lets the event loop run here, and the answers
            // that come meanwhile may end the fetch and close it.
            m_busy->setValue(done);
        });
    }
    // Kept because the later steps are reached through signals and a queued call that do not carry
    // the iD.
    m_orcidId = orcid;
    QProgressDialog *busy =
        showBusy(tr("Die Liste der Werke von %1 wird bei ORCID abgefragt...").arg(orcid), 0);
    connect(busy, &QProgressDialog::canceled, m_orcid, &OrcidWorksFetch::cancel);
    m_orcid->listWorks(orcid);
}

void ReferenceImporter::onOrcidListed()
{
    closeBusy();
    if (m_orcid->wasCanceled())
        return;
    const Result<QList<OrcidWork>> &works = m_orcid->works();
    if (!works) {
        dialogs::showError(m_grid->window(), works.error());
        return;
    }
    if (works->isEmpty()) {
        dialogs::showInformation(
            m_grid->window(),
            tr("Unter der ORCID iD %1 sind keine öffentlichen Werke eingetragen.").arg(m_orcidId));
        return;
    }
    // The list is asked for once the network's signal has returned.
    QMetaObject::invokeMethod(this, &ReferenceImporter::chooseOrcidWorks, Qt::QueuedConnection);
}

void ReferenceImporter::chooseOrcidWorks()
{
    // value() is taken without a check because onOrcidListed() queues this call only after finding
    // a successful, non-empty list.
    const QList<OrcidWork> chosen =
        dialogs::chooseOrcidWorks(m_grid->window(), m_orcidId, m_orcid->works().value());
    if (chosen.isEmpty())
        return;
    QProgressDialog *busy =
        showBusy(tr("Die Werke werden bei ORCID abgefragt: 0 von %1...").arg(chosen.size()),
                 int(chosen.size()));
    connect(busy, &QProgressDialog::canceled, m_orcid, &OrcidWorksFetch::cancel);
    m_orcid->fetchWorks(m_orcidId, chosen);
}

void ReferenceImporter::onOrcidFetched()
{
    closeBusy();
    if (m_orcid->wasCanceled())
        return; // the user stopped it: nothing lands
    // One unreadable work does not spoil the rest: of 12 fetched works with 2 errors, 10
    // references go to add() and 2 messages are shown with its summary.
    QList<Reference> references;
    QStringList failures;
    for (const OrcidFetchedWork &fetched : m_orcid->fetchedWorks()) {
        if (fetched.reference)
            references.append(fetched.reference.value());
        else
            failures.append(fetched.reference.error());
    }
    add(references, failures);
}

// Every import route ends here. The plan is made against the grid's present content before
// anything changes; when it yields no rows, the summary is still shown, but the grid stays
// untouched and imported() is not emitted.
void ReferenceImporter::add(const QList<Reference> &references, const QStringList &failures)
{
    const PublicationImport import = planPublicationImport(m_grid->grid(), references);
    if (!import.rows.isEmpty())
        m_grid->appendRows(import.rows, tr("Importieren"));
    if (failures.isEmpty())
        dialogs::showInformation(m_grid->window(), import.summary());
    else
        dialogs::showWarning(m_grid->window(),
                             failures.join(u'\n') + QStringLiteral("\n\n") + import.summary());
    if (!import.rows.isEmpty())
        emit imported();
}

bool ReferenceImporter::pasteFromClipboard()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return false;
    return importText(data->text());
}

// Installed on the application, the filter sees the events of every object, so the cheap tests on
// type and key come first and the clipboard is read last. Returning false lets an event go on as
// usual.
bool ReferenceImporter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!key->matches(QKeySequence::Paste))
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // isAncestorOf() does not count the grid itself, hence the separate comparison; it covers an
    // editor open inside the grid.
    if (!widget || (widget != m_grid && !m_grid->isAncestorOf(widget)))
        return false;
    const QMimeData *data = QApplication::clipboard()->mimeData();
    const QString text = data && data->hasText() ? data->text() : QString();
    if (normalizedDoi(text).isEmpty() && detectReferenceFormat(text) == ReferenceFormat::None)
        return false; // an ordinary paste
    // Qt sends this event before the key press, and accepting it makes the key arrive as an
    // ordinary KeyPress. Nothing is imported yet, or one Ctrl+V would import twice.
    if (type == QEvent::ShortcutOverride) {
        // Ours, not a menu's or the window's shortcut.
        event->accept();
        return true;
    }
    // Text that only looked like references goes on to the cell as usual.
    return pasteFromClipboard();
}

} // namespace luve
