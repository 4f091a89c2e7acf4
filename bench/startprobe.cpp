// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into a program as a Qt generic plugin (QT_QPA_GENERIC_PLUGINS), it writes "shown" to
// standard output once the first window has been exposed and painted, and ends the process.
// The program under test stays as it is shipped; the probe needs no hook in its main().

#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

namespace {

class FirstExposeWatcher : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_seen || event->type() != QEvent::Expose)
            return false;
        const auto *window = qobject_cast<QWindow *>(watched);
        if (!window || !window->isExposed())
            return false;
        m_seen = true;
        // The expose is delivered (and the window painted) before the queue gets back here.
        QTimer::singleShot(0, [] {
            static const char line[] = "shown\n";
            [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, line, sizeof line - 1);
            _exit(0); // the measurement ends here; tearing the program down is not part of it
        });
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

class StartProbePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "startprobe.json")

public:
    QObject *create(const QString &, const QString &) override
    {
        auto *watcher = new FirstExposeWatcher;
        QCoreApplication::instance()->installEventFilter(watcher);
        return watcher;
    }
};

#include "startprobe.moc"
