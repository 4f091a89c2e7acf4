#pragma once

#include "document/projectrecord.h"

#include <QMainWindow>

class QAction;
class QApplication;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSessionManager;
class QTabWidget;

namespace luve {

class DescriptionEdit;
class RecentFiles;
class StringGrid;

// Loads Qt's own German texts (dialog buttons, file dialog) whatever language the
// environment asks for: the program speaks German only.
void installGermanTranslations(QApplication &app);

// The main window. The entry lives in its controls and nowhere else; record() and setRecord()
// move it between the controls and the core, which reads and writes the project file.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    ProjectRecord record() const;
    void setRecord(const ProjectRecord &record);

    bool enthaeltDaten() const;
    void resetall();
    void setdeffilename();
    // Writes the entry to the current file name. With ask == 1 an existing file is only
    // overwritten after the question; a declined question clears the current file name.
    void saveall(int ask);
    // Open without its question and dialog: reads path and shows its entry.
    void laden(const QString &path);
    // Open of a file known already (a recent file, a dropped file): asks the discard question
    // as Open does, then reads it. A file that is gone is reported and leaves the recent list.
    void oeffnen(const QString &path);

    // True when the window may close; asks the discard question when there is data.
    bool FormCloseQuery();

    QString currentFileName() const { return m_currentFileName; }
    QString openDialogFileName() const { return m_openDialogFileName; }

public slots:
    void Neu1Click();
    void Laden1Click();
    void Speichern1Click();
    void Speichernunter1Click();
    void Drucken1Click();
    void AlsPdf1Click();
    void Beenden1Click();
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

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    void buildProjectPage(QWidget *page);
    void buildDescriptionPage(QWidget *page);
    void buildGridPage(QWidget *page, StringGrid *grid, const QString &addName,
                       const QString &insertName, const QString &deleteName);
    void setCaptionFor(const QString &path);
    QString defaultName() const;
    void focusDescription();
    void commitData(QSessionManager &manager);

    QMenu *Format1 = nullptr;
    RecentFiles *m_recentFiles = nullptr;
    QTabWidget *PageControl1 = nullptr;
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

    // The save dialog starts from the current file name; the open dialog has its own.
    QString m_currentFileName;
    QString m_openDialogFileName;
    bool m_initDone = false;
    // The user already agreed to lose the entry (Exit, or the session ending); the close
    // that follows must not ask a second time.
    bool m_closeAgreed = false;
};

} // namespace luve
