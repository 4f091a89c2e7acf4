#include "ui/dialogs.h"
namespace luve::dialogs {
Answer ask(QWidget *, const QString &) { return Answer::Cancel; }
void setNextAnswer(Answer) {}
void showError(QWidget *, const QString &) {}
void showWarning(QWidget *, const QString &) {}
void setCaptureMessages(bool) {}
QString lastMessage() { return {}; }
QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) { return {}; }
QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &) { return {}; }
void setNextFileName(const QString &) {}
} // namespace luve::dialogs
