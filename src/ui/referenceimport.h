// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QProgressDialog;

namespace luve {

class DoiLookup;
class OrcidWorksFetch;
class StringGrid;
struct Reference;

// Brings references into the publications grid: from a file (the button "Importieren...", or
// dropped on the window), from text pasted into the grid (BibTeX, RIS, CSL-JSON or a DOI, also
// while a cell editor is open), from a DOI asked for with "DOI...", and from the works of a
// person's ORCID record chosen after "ORCID...". New rows go after the last filled row,
// references already in the grid are skipped, and the whole import is one step of the grid's
// undo.
class ReferenceImporter : public QObject
{
    Q_OBJECT

public:
    explicit ReferenceImporter(StringGrid *grid);
    ~ReferenceImporter() override;

    // The file dialog's filter: BibTeX, RIS and CSL-JSON.
    static QString fileFilter();
    // A file whose name says it holds references rather than an entry.
    static bool isReferenceFile(const QString &path);

    void chooseFile();
    void importFile(const QString &path);
    // True when the text was references or a DOI and was taken; false leaves the paste to
    // the grid.
    bool importText(const QString &text);
    void askForDoi();
    void lookUpDoi(const QString &doi);
    // Asks for an iD (the last one given stands in the field), lists the person's works,
    // lets the user choose among them and fetches the chosen ones.
    void askForOrcid();
    void lookUpOrcid(const QString &orcid);

signals:
    // After rows were added, for the window to show the page.
    void imported();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // failures: works that could not be read, told with the summary.
    void add(const QList<Reference> &references, const QStringList &failures = {});
    void onLookupFinished();
    void onOrcidListed();
    void chooseOrcidWorks();
    void onOrcidFetched();
    // The modal "please wait" with Abbrechen: a busy bar without a maximum, else a progress bar.
    QProgressDialog *showBusy(const QString &label, int maximum);
    void closeBusy();
    bool pasteFromClipboard();

    StringGrid *m_grid;
    DoiLookup *m_lookup = nullptr;
    OrcidWorksFetch *m_orcid = nullptr;
    QString m_orcidId;
    QPointer<QProgressDialog> m_busy;
};

} // namespace luve
