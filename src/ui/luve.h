// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/checks.h"
#include "document/projectrecord.h"

#include <QDeadlineTimer>
#include <QMainWindow>
#include <QPointer>

#include <chrono>

class QAction;
class QApplication;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSessionManager;
class QTabWidget;

namespace luve {

class CheckDialog;
class EntryDocument;
class RecoveryStore;
class DescriptionEdit;
class RecentFiles;
class ReferenceImporter;
class StringGrid;

// Whether the main window builds its pages all in its constructor, or the pages that are not
// shown at first only after the first paint (or earlier, as soon as anything needs them). The
// program itself defers, to be on screen sooner; the result is the same window either way.
enum class PageBuilding { AtOnce, WhenNeeded };

// The main window. The entry lives in its controls and nowhere else; record() and setRecord()
// move it between the controls and the core, which reads and writes the project file. The
// session around the entry (the file, the saved entry, the modified marker, the recovery copy)
// is its EntryDocument's; the window lays out, wires and asks.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr, PageBuilding building = PageBuilding::AtOnce);
    ~TForm1() override;

    // Builds the pages not yet built; every way to them comes through here first.
    void ensurePagesBuilt();
    bool pagesBuilt() const { return m_pagesBuilt; }

    ProjectRecord record() const;
    void setRecord(const ProjectRecord &record);

    bool enthaeltDaten() const;
    void resetall();
    void setdeffilename();
    // Writes the entry to the current file name. With ask == 1 an existing file is only
    // overwritten after the question; a declined question clears the current file name.
    void saveall(int ask);
    // Open without its question and dialog: reads path and shows its entry. Returns false
    // when the file was refused as no project file (nothing changed then).
    bool laden(const QString &path);
    // Open of a file known already (a recent file, a dropped file): asks the discard question
    // as Open does, then reads it. A file that is gone is reported and leaves the recent list.
    void oeffnen(const QString &path);

    // True when the window may close; asks the discard question when closing would lose data.
    bool FormCloseQuery();
    // The question before the session ends (logout, shutdown). An OK lets the closes of that
    // session end go through without asking again, but only for a short while and only while
    // the entry stays as it is: a session end that was cancelled leaves no agreement behind.
    bool sessionEndQuery();
    void setSessionEndGrace(std::chrono::milliseconds grace) { m_sessionEndGrace = grace; }

    // Whether the entry differs from what was last opened, saved or emptied (the caption's
    // modified marker). Compares the entry only when a control reported a change.
    bool hasUnsavedChanges() const;

    // Offers a recovery copy left by a window that no longer runs (a crash, a killed process).
    // Returns true when one was restored into this window.
    bool offerRecovery();
    RecoveryStore &recoveryStore();
    // Writes the recovery copy now, if the entry has unsaved changes. The window's timer does
    // the same with the JSON made and written on a worker thread.
    void writeRecoveryCopy();

    QString currentFileName() const;
    EntryDocument &document() { return *m_document; }
    QString openDialogFileName() const { return m_openDialogFileName; }

public slots:
    void Neu1Click();
    void Laden1Click();
    void Speichern1Click();
    void Speichernunter1Click();
    void Drucken1Click();
    void Druckvorschau1Click();
    void AlsPdf1Click();
    void Pruefen1Click();
    void Beenden1Click();
    void Handbuch1Click();
    void Info1Click();

    void FettClick();
    void KursivClick();
    void NormalClick();
    void hochClick();
    void tiefClick();
    void griechischClick();
    void absatzClick();
    void pasteClick();

    void HinzufuegenClick();
    void EinfuegenClick();
    void LoeschenClick();
    void hinzuverClick();
    void einfueverClick();
    void loeschverClick();

    void init();

    // Shows the page, the control and the grid cell a finding of the check points at.
    void goToFinding(const luve::CheckPlace &place);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    // Every value but the description, which only its widget can give cheaply.
    ProjectRecord recordWithoutDescription() const;
    void setCaptionFor(const QString &path);
    QString defaultName() const;
    void commitData(QSessionManager &manager);
    void pagesNeeded() const;
    void updateFormatMenu();
    void watchForChanges();
    void watchPagesForChanges();
    void entryChanged();
    // The entry as it now stands is what the file (or the empty entry) holds.
    void markSaved(const ProjectRecord &saved);
    // An entry that needs the discard question before it is dropped.
    bool discardLosesData() const;

    QMenu *Format1 = nullptr;
    RecentFiles *m_recentFiles = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *m_descriptionPage = nullptr;
    QWidget *m_scientistPage = nullptr;
    QWidget *m_publicationPage = nullptr;
    ReferenceImporter *m_referenceImporter = nullptr;
    QLineEdit *fbnr = nullptr;
    QLineEdit *instkenn = nullptr;
    QLineEdit *abkenn = nullptr;
    QLineEdit *laufnr = nullptr;
    QLineEdit *Name = nullptr;
    DescriptionEdit *rtftext = nullptr;
    QComboBox *drittmittel = nullptr;
    QPlainTextEdit *Register = nullptr;
    StringGrid *wissenschaftler = nullptr;
    StringGrid *veroeffentlichungen = nullptr;

    // The save dialog starts from the current file name (the document's); the open dialog
    // has its own.
    QString m_openDialogFileName;
    // Why the open file was not read as Windows-1252 (a file written in UTF-8); empty once the
    // entry is saved, emptied or another file is opened.
    QString m_encodingWarning;
    bool m_initDone = false;
    bool m_pagesBuilt = false;
    bool m_buildAfterFirstPaint = false;
    QPointer<CheckDialog> m_checkDialog;
    // The user already agreed to lose the entry with Exit; the close that follows must not
    // ask a second time.
    bool m_closeAgreed = false;
    // Until when an OK to the session end lets a close through without asking.
    QDeadlineTimer m_sessionEndAgreed; // expired: no agreement
    std::chrono::milliseconds m_sessionEndGrace{10000};

    // The controls are being filled by the program, not changed by the user.
    bool m_settingRecord = false;
    EntryDocument *m_document = nullptr;
};

} // namespace luve
