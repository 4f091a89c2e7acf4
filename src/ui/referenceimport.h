#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QProgressDialog;

namespace luve {

class DoiLookup;
class StringGrid;
struct Reference;

// Brings references into the publications grid: from a file (the button "Importieren...", or
// dropped on the window), from text pasted into the grid (BibTeX, RIS, CSL-JSON or a DOI, also
// while a cell editor is open), and from a DOI asked for with "DOI...". New rows go after the
// last filled row, references already in the grid are skipped, and the whole import is one
// step of the grid's undo.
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

signals:
    // After rows were added, for the window to show the page.
    void imported();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void add(const QList<Reference> &references);
    void onLookupFinished();
    bool pasteFromClipboard();

    StringGrid *m_grid;
    DoiLookup *m_lookup = nullptr;
    QPointer<QProgressDialog> m_busy;
};

} // namespace luve
