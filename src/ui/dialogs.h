// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace luve {

struct OrcidWork;

// Every question and every file dialog of the program goes through here, so tests can give
// the answer a person would: setNext...() answers the next call once, without showing anything.
namespace dialogs {

enum class Answer { Ok, Cancel };

// Caption "Achtung", OK (default) and Cancel, no icon. Esc and the close box are Cancel.
Answer ask(QWidget *parent, const QString &text);
void setNextAnswer(Answer answer);
// A question of the program's own (caption "Lumaverbund", Yes and No): Yes is Answer::Ok,
// No, Esc and the close box are Answer::Cancel. Answered through setNextAnswer as well.
Answer askYesNo(QWidget *parent, const QString &text);

// A question with buttons of its own (caption "Lumaverbund", a question icon), the first the
// default. Returns the index of the button chosen. Esc and the close box choose escapeIndex;
// with -1 they decide nothing and -1 is returned. Recorded among questions(); answered by
// setNextChoice, and unanswered while capturing as Esc is.
int choose(QWidget *parent, const QString &text, const QStringList &buttons, int escapeIndex = -1);
void setNextChoice(int index);

// A failure: caption "Lumaverbund", an error icon, OK.
void showError(QWidget *parent, const QString &text);
// Something the user must know although the command went through: caption "Lumaverbund",
// a warning icon, OK.
void showWarning(QWidget *parent, const QString &text);
// What a command did, when it is worth a word: caption "Lumaverbund", an information icon, OK.
// Recorded among messages() like errors and warnings.
void showInformation(QWidget *parent, const QString &text);

// A line of text asked for (caption "Lumaverbund", OK and Abbrechen), `initial` standing in
// the field at first, selected. Empty is Cancel. Recorded among questions() (and `initial` as
// lastProposedText()); setNextText answers the next call once.
QString getText(QWidget *parent, const QString &label, const QString &initial = QString());
void setNextText(const QString &text); // empty string: the next question is cancelled

// A refusal that offers a way out: caption "Lumaverbund", a warning icon, a button with
// acceptText and "Abbrechen" (Esc and the close box). Ok means the way out was chosen.
// Recorded among questions(); answered by setNextAnswer like ask().
Answer offer(QWidget *parent, const QString &text, const QString &acceptText);

// The works of a person's ORCID record to take (OrcidWorksDialog): a list by year with check
// boxes and a year filter set at first to the year a report is most likely made for. Returns
// the works chosen, in the list's order; empty is Cancel. Recorded among questions() (its
// text) and the year set at first as lastProposedText(); setNextWorks answers the next call
// once with the works of those put-codes (an empty list: cancelled).
QList<OrcidWork> chooseOrcidWorks(QWidget *parent, const QString &orcid,
                                  const QList<OrcidWork> &works);
void setNextWorks(const QStringList &putCodes);

// While capturing, nothing is ever shown, so a test can't hang on a box nobody answers:
// errors and warnings are recorded, an unanswered question is Cancel and an unanswered file
// dialog is cancelled.
void setCaptureMessages(bool on);
QString lastMessage();

// File dialogs with a filter and a default suffix. An empty result is Cancel.
// The project file's save dialog does not ask about overwriting (the caller does); the PDF's
// save dialog passes confirmOverwrite, since nothing else asks there.
QString getOpenFileName(QWidget *parent, const QString &proposedName, const QString &filter,
                        const QString &defaultSuffix);
QString getSaveFileName(QWidget *parent, const QString &proposedName, const QString &filter,
                        const QString &defaultSuffix, bool confirmOverwrite = false);
void setNextFileName(const QString &path); // empty string: the next dialog is cancelled

// What the program asked and proposed, for tests.
QStringList questions();    // the texts of the questions asked, answered or not
QStringList messages();     // the errors and warnings shown or captured
QString lastProposedName(); // the file name the last file dialog started from
QString lastFilter();       // the filter of the last file dialog
QString lastProposedText(); // what the last text question or works list proposed
// Disarms the next answer and the next file name and forgets what was recorded.
void resetRecord();

} // namespace dialogs
} // namespace luve
