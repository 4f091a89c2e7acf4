// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs.h"

#include "document/caption.h"
#include "references/orcid.h"
#include "ui/orcidworksdialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <optional>

namespace luve::dialogs {

namespace {

// Runs the program's modal questions, messages and file dialogs, with one process-wide record
// deciding whether a window appears at all. A question first records what it was given, then uses
// up an armed answer if there is one, then returns its cancelled result while capturing, and only
// after that runs a real dialog. Since armed answers are looked at before the capture flag, a test
// can leave capturing on and still steer single questions. Messages follow the same path without
// an answer to arm.
struct Seam
{
    // An empty optional means unarmed. This one slot serves ask, offer and askYesNo alike, so the
    // first of them to be called uses it up, and arming twice in between keeps just the later
    // answer.
    std::optional<Answer> nextAnswer;
    std::optional<int> nextChoice;
    std::optional<QString> nextFileName;  // armed with "" means the dialog is cancelled
    std::optional<QString> nextText;      // the same for getText
    std::optional<QStringList> nextWorks; // put-codes; empty means the dialog is cancelled
    bool capture = false;
    // The two lists grow with each call until resetRecord, while the strings below hold just the
    // latest value.
    QStringList questions;
    QStringList messages;
    QString proposedName;
    QString filter;
    QString proposedText;
};

// Built on first use and kept until the program ends, so whatever one test leaves armed or
// recorded is still there for the next.
Seam &seam()
{
    static Seam s;
    return s;
}

// Records the question; answers it when a test armed an answer or captures messages.
std::optional<Answer> cannedAnswer(const QString &text)
{
    Seam &s = seam();
    // Recorded before the checks, so the question is listed whichever way it gets answered.
    s.questions.append(text);
    if (s.nextAnswer) {
        const Answer answer = *s.nextAnswer;
        s.nextAnswer.reset();
        return answer;
    }
    if (s.capture)
        return Answer::Cancel;
    // No value tells the caller to show its real box.
    return std::nullopt;
}

void showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    // Recorded even when the box is really shown, so lastMessage() works without capturing.
    seam().messages.append(text);
    if (seam().capture)
        return;
    QMessageBox box(icon, kTitle, text, QMessageBox::Ok, parent);
    box.exec();
}

QString runFileDialog(QWidget *parent, QFileDialog::AcceptMode mode, const QString &proposedName,
                      const QString &filter, const QString &defaultSuffix, bool confirmOverwrite)
{
    Seam &s = seam();
    s.proposedName = proposedName;
    s.filter = filter;
    // This tests whether a name was armed, not whether it is empty: an armed "" is returned here
    // and reads as Cancel.
    if (s.nextFileName) {
        QString answer = *s.nextFileName;
        s.nextFileName.reset();
        return answer;
    }
    if (s.capture)
        return {};

    // No directory is set: a bare proposed name lands in the dialog's own default folder,
    // a full path brings its folder along.
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile); // a typed name that doesn't exist is accepted
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(defaultSuffix);
    QFileDialog::Options options;
    // Qt asks about overwriting by default in a save dialog, so the question has to be switched
    // off explicitly.
    if (!confirmOverwrite)
        options |= QFileDialog::DontConfirmOverwrite;
    dialog.setOptions(options);
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace

Answer ask(QWidget *parent, const QString &text)
{
    // The condition is true for any armed or captured answer, Cancel included; only a missing one
    // goes on to the box.
    if (const std::optional<Answer> answer = cannedAnswer(text))
        return *answer;

    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::translate("luve::dialogs", "Achtung"),
                    text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

Answer offer(QWidget *parent, const QString &text, const QString &acceptText)
{
    if (const std::optional<Answer> answer = cannedAnswer(text))
        return *answer;

    QMessageBox box(QMessageBox::Warning, kTitle, text, QMessageBox::NoButton, parent);
    QPushButton *accept = box.addButton(acceptText, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QCoreApplication::translate("luve::dialogs", "Abbrechen"),
                                        QMessageBox::RejectRole);
    box.setDefaultButton(accept);
    box.setEscapeButton(cancel);
    box.exec();
    // The buttons are custom ones, for which exec() returns no meaningful standard button, so the
    // clicked pointer is compared instead.
    return box.clickedButton() == accept ? Answer::Ok : Answer::Cancel;
}

Answer askYesNo(QWidget *parent, const QString &text)
{
    if (const std::optional<Answer> answer = cannedAnswer(text))
        return *answer;

    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? Answer::Ok : Answer::Cancel;
}

// Works with positions in `buttons`: `made` is filled in the same order, so an index in one is
// valid in the other. The armed choice has its own slot, apart from the one used by the Ok/Cancel
// questions.
int choose(QWidget *parent, const QString &text, const QStringList &buttons, int escapeIndex)
{
    Seam &s = seam();
    s.questions.append(text);
    if (s.nextChoice) {
        const int choice = *s.nextChoice;
        s.nextChoice.reset();
        return choice;
    }
    if (s.capture)
        return escapeIndex;

    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::NoButton, parent);
    QList<QPushButton *> made;
    for (const QString &caption : buttons)
        made.append(box.addButton(caption, QMessageBox::AcceptRole));
    if (!made.isEmpty())
        box.setDefaultButton(made.constFirst());
    // With three buttons, escapeIndex 2 ties Esc to the third; -1 or 3 names no button and takes
    // the other branch.
    if (escapeIndex >= 0 && escapeIndex < made.size()) {
        box.setEscapeButton(made.at(escapeIndex));
    } else {
        // Esc and the close box need a button to stand for; this one is never shown.
        QPushButton *nothing = box.addButton(QMessageBox::Cancel);
        nothing->hide();
        box.setEscapeButton(nothing);
    }
    box.exec();
    // The hidden button isn't in `made`, so indexOf gives -1 for it and escapeIndex is returned.
    // With escapeIndex -1, Esc therefore yields -1, while a click on the second button yields 1.
    const int chosen = int(made.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
    return chosen >= 0 ? chosen : escapeIndex;
}

void setNextChoice(int index)
{
    seam().nextChoice = index;
}

void setNextAnswer(Answer answer)
{
    seam().nextAnswer = answer;
}

void showError(QWidget *parent, const QString &text)
{
    showMessage(parent, QMessageBox::Critical, text);
}

void showWarning(QWidget *parent, const QString &text)
{
    showMessage(parent, QMessageBox::Warning, text);
}

void showInformation(QWidget *parent, const QString &text)
{
    showMessage(parent, QMessageBox::Information, text);
}

QString getText(QWidget *parent, const QString &label, const QString &initial)
{
    Seam &s = seam();
    s.questions.append(label);
    s.proposedText = initial;
    if (s.nextText) {
        QString answer = *s.nextText;
        s.nextText.reset();
        return answer;
    }
    if (s.capture)
        return {};
    QInputDialog dialog(parent);
    dialog.setWindowTitle(kTitle);
    dialog.setLabelText(label);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setCancelButtonText(QCoreApplication::translate("luve::dialogs", "Abbrechen"));
    dialog.setTextValue(initial);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Trimming means that OK on a field holding only spaces gives an empty string, which callers
    // read as Cancel. An armed text is returned above as it was set, untrimmed.
    return dialog.textValue().trimmed();
}

void setNextText(const QString &text)
{
    seam().nextText = text;
}

QList<OrcidWork> chooseOrcidWorks(QWidget *parent, const QString &orcid,
                                  const QList<OrcidWork> &works)
{
    Seam &s = seam();
    // Built even when it won't be shown, because the recorded introduction and starting year come
    // from the dialog itself.
    OrcidWorksDialog dialog(orcid, works, QDate::currentDate(), parent);
    s.questions.append(dialog.introduction());
    s.proposedText = dialog.year();
    if (s.nextWorks) {
        const QStringList putCodes = *s.nextWorks;
        s.nextWorks.reset();
        QList<OrcidWork> chosen;
        // Walking the works rather than the put-codes keeps the list's order and skips codes that
        // match nothing: for works 1, 2, 3 and armed codes 3, 1 the result is 1, 3. An empty armed
        // list gives an empty result, the same as Cancel.
        for (const OrcidWork &work : works) {
            if (putCodes.contains(work.putCode))
                chosen.append(work);
        }
        return chosen;
    }
    // The capture flag is tested first, so exec() is not reached while capturing.
    if (s.capture || dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.chosen();
}

void setNextWorks(const QStringList &putCodes)
{
    seam().nextWorks = putCodes;
}

void setCaptureMessages(bool on)
{
    seam().capture = on;
}

QString lastMessage()
{
    // constLast() must not be called on an empty list, hence the check.
    return seam().messages.isEmpty() ? QString() : seam().messages.constLast();
}

QString getOpenFileName(QWidget *parent, const QString &proposedName, const QString &filter,
                        const QString &defaultSuffix)
{
    // Opening a file overwrites nothing, so no confirmation is requested.
    return runFileDialog(parent, QFileDialog::AcceptOpen, proposedName, filter, defaultSuffix,
                         false);
}

QString getSaveFileName(QWidget *parent, const QString &proposedName, const QString &filter,
                        const QString &defaultSuffix, bool confirmOverwrite)
{
    return runFileDialog(parent, QFileDialog::AcceptSave, proposedName, filter, defaultSuffix,
                         confirmOverwrite);
}

void setNextFileName(const QString &path)
{
    seam().nextFileName = path;
}

QStringList questions()
{
    return seam().questions;
}

QStringList messages()
{
    return seam().messages;
}

QString lastProposedName()
{
    return seam().proposedName;
}

QString lastFilter()
{
    return seam().filter;
}

QString lastProposedText()
{
    return seam().proposedText;
}

// Clears the armed answers and the records but leaves the capture flag as it is;
// setCaptureMessages alone changes that.
void resetRecord()
{
    Seam &s = seam();
    s.nextAnswer.reset();
    s.nextChoice.reset();
    s.nextFileName.reset();
    s.nextText.reset();
    s.nextWorks.reset();
    s.questions.clear();
    s.messages.clear();
    s.proposedName.clear();
    s.filter.clear();
    s.proposedText.clear();
}

} // namespace luve::dialogs
