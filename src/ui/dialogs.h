#pragma once

#include <QString>

class QWidget;

namespace luve {

// Every question and every file dialog of the program goes through here, so tests can give
// the answer a person would: setNext...() answers the next call once, without showing anything.
namespace dialogs {

enum class Answer { Ok, Cancel };

// Caption "Achtung", OK (default) and Cancel, no icon. Esc and the close box are Cancel.
Answer ask(QWidget *parent, const QString &text);
void setNextAnswer(Answer answer);

// A failure: caption "Lumaverbund", a warning icon, OK.
void showError(QWidget *parent, const QString &text);
void showWarning(QWidget *parent, const QString &text);
// Tests read what the last error or warning said (and no box is shown while a seam is armed).
void setCaptureMessages(bool on);
QString lastMessage();

// File dialogs with a filter and a default suffix. An empty result is Cancel.
// The save dialog does not ask about overwriting; the caller does.
QString getOpenFileName(QWidget *parent, const QString &proposedName, const QString &filter,
                        const QString &defaultSuffix);
QString getSaveFileName(QWidget *parent, const QString &proposedName, const QString &filter,
                        const QString &defaultSuffix);
void setNextFileName(const QString &path); // empty string: the next dialog is cancelled

} // namespace dialogs
} // namespace luve
