// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One GET whose answer is held to a size and a time, as every lookup of the program asks the
// network: a DOI at doi.org, a person's works at ORCID. It tells what came of it; the lookup
// that started it says what that means for its own answer.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

namespace luve {

class CappedGet : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        None,        // not started, or still running
        Answered,    // a 2xx answer within the limits: answer() holds it
        Canceled,    // cancel() stopped it
        TimedOut,    // no whole answer within the timeout
        TooLarge,    // more than kAnswerLimit bytes, announced or read
        NotFound,    // 404
        Unreachable, // no connection to the host
        TlsFailed,   // the secure connection could not be made
        Failed,      // any other error: status() says which, where the server answered
    };

    // The requests share `network`'s connections; it must outlive this object.
    explicit CappedGet(QNetworkAccessManager *network, QObject *parent = nullptr);
    ~CappedGet() override;

    // Larger answers are no answer any lookup of ours waits for; they are not read further.
    static constexpr qint64 kAnswerLimit = 1024 * 1024;

    // Longest wait for the whole answer.
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    std::chrono::milliseconds timeout() const { return m_timeout; }

    // Starts a GET of `url` asking for `accept`; finished() follows, also on failure. A GET
    // still running is dropped without a finished().
    void start(const QUrl &url, const QByteArray &accept);
    // Stops a running GET; finished() follows with Outcome::Canceled.
    void cancel();
    bool isRunning() const { return !m_reply.isNull(); }

    // What came of it, once finished() came.
    Outcome outcome() const { return m_outcome; }
    const QByteArray &answer() const { return m_answer; }
    int status() const { return m_status; }
    QString host() const { return m_url.host(); }

    // The message for the outcomes every service words alike (TimedOut, Unreachable,
    // TlsFailed, Failed): `service` names it ("DOI-Dienst"), `subject` what was asked for
    // ("„10.1000/xyz“").
    QString failureMessage(const QString &service, const QString &subject) const;

signals:
    void finished();

private:
    void drop();
    void onReadyRead();
    void onFinished();

    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    std::chrono::milliseconds m_timeout{15000};
    QUrl m_url;
    QByteArray m_answer;
    QString m_tlsErrors; // what the TLS layer said, for the message
    int m_status = 0;
    bool m_timedOut = false;
    bool m_canceled = false;
    bool m_tooLarge = false;
    Outcome m_outcome = Outcome::None;
};

} // namespace luve
