#include "ui/referenceimport.h"

#include "net/doilookup.h"
#include "references/gridimport.h"
#include "references/readers.h"
#include "ui/dialogs.h"
#include "ui/stringgrid.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QProgressDialog>

namespace luve {

ReferenceImporter::ReferenceImporter(StringGrid *grid) : QObject(grid), m_grid(grid)
{
    // Ctrl+V reaches the grid or the editor open over one of its cells; both are seen here.
    // The grid's own paste (the menu's Einfügen) asks first.
    qApp->installEventFilter(this);
    grid->setPasteHandler([this](const QString &text) { return importText(text); });
}

ReferenceImporter::~ReferenceImporter()
{
    if (m_busy)
        delete m_busy;
}

QString ReferenceImporter::fileFilter()
{
    return QStringLiteral("Literaturangaben (*.bib *.ris *.json);;BibTeX (*.bib);;RIS (*.ris);;"
                          "CSL-JSON (*.json);;Alle Dateien (*)");
}

bool ReferenceImporter::isReferenceFile(const QString &path)
{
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

bool ReferenceImporter::importText(const QString &text)
{
    const QString doi = doiFromText(text);
    if (!doi.isEmpty()) {
        lookUpDoi(doi);
        return true;
    }
    const ReferenceFormat format = detectReferenceFormat(text);
    if (format == ReferenceFormat::None)
        return false;
    // Text in brackets is CSL-JSON only when it reads as such; else it is a cell's text.
    if (format == ReferenceFormat::CslJson && !readCslJson(text.toUtf8()).ok())
        return false;
    Result<QList<Reference>> read = readReferences(text, QStringLiteral("Der eingefügte Text"));
    if (!read)
        dialogs::showError(m_grid->window(), read.error());
    else
        add(read.value());
    return true;
}

void ReferenceImporter::askForDoi()
{
    const QString text = dialogs::getText(
        m_grid->window(), QStringLiteral("DOI oder doi.org-Adresse der Veröffentlichung:"));
    if (text.isEmpty())
        return;
    const QString doi = doiFromText(text);
    if (doi.isEmpty()) {
        dialogs::showError(m_grid->window(),
                           QStringLiteral("„%1“ ist keine DOI. Eine DOI beginnt mit „10.“, etwa "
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
    if (!m_lookup) {
        m_lookup = new DoiLookup(this);
        connect(m_lookup, &DoiLookup::finished, this, &ReferenceImporter::onLookupFinished);
    }
    m_busy = new QProgressDialog(QStringLiteral("Die DOI „%1“ wird abgefragt...").arg(doi),
                                 QStringLiteral("Abbrechen"), 0, 0, m_grid->window());
    m_busy->setWindowTitle(QStringLiteral("Lumaverbund"));
    m_busy->setWindowModality(Qt::WindowModal);
    m_busy->setMinimumDuration(0);
    m_busy->setAutoClose(false);
    m_busy->setAutoReset(false);
    connect(m_busy, &QProgressDialog::canceled, m_lookup, &DoiLookup::cancel);
    m_busy->show();
    m_lookup->start(doi);
}

void ReferenceImporter::onLookupFinished()
{
    if (m_busy) {
        m_busy->disconnect(m_lookup);
        m_busy->deleteLater();
        m_busy = nullptr;
    }
    if (m_lookup->wasCanceled())
        return; // the user stopped it: nothing to say
    const Result<Reference> &result = m_lookup->result();
    if (!result) {
        dialogs::showError(m_grid->window(), result.error());
        return;
    }
    add({result.value()});
}

void ReferenceImporter::add(const QList<Reference> &references)
{
    const PublicationImport import = planPublicationImport(m_grid->grid(), references);
    if (!import.rows.isEmpty())
        m_grid->appendRows(import.rows, QStringLiteral("Importieren"));
    dialogs::showInformation(m_grid->window(), import.summary());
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

bool ReferenceImporter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!key->matches(QKeySequence::Paste))
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || (widget != m_grid && !m_grid->isAncestorOf(widget)))
        return false;
    const QMimeData *data = QApplication::clipboard()->mimeData();
    const QString text = data && data->hasText() ? data->text() : QString();
    if (doiFromText(text).isEmpty() && detectReferenceFormat(text) == ReferenceFormat::None)
        return false; // an ordinary paste
    if (type == QEvent::ShortcutOverride) {
        // Ours, not a menu's or the window's shortcut.
        event->accept();
        return true;
    }
    // Text that only looked like references goes on to the cell as usual.
    return pasteFromClipboard();
}

} // namespace luve
