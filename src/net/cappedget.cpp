// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/cappedget.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>

namespace luve {

// Runs one GET at a time and sorts its end into a single outcome. start() wipes the last result
// and sends the request, and the data gathers in m_answer as it arrives. The timer, cancel() and
// the size check each set their flag first and then abort the reply, so that onFinished() can tell
// the cause. m_reply is non-null just while a request runs.
CappedGet::CappedGet(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent), m_network(network)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        if (m_reply)
            m_reply->abort();
    });
}

CappedGet::~CappedGet()
{
    drop();
}

void CappedGet::drop()
{
    m_timer.stop();
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        // Disconnected before the abort, which emits the reply's finished(): onFinished() must not
        // report a GET that was dropped.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void CappedGet::start(const QUrl &url, const QByteArray &accept)
{
    drop();
    m_url = url;
    m_answer.clear();
    m_status = 0;
    m_tlsErrors.clear();
    m_timedOut = m_canceled = m_tooLarge = false;
    m_outcome = Outcome::None;
    QNetworkRequest request(url);
    request.setRawHeader("Accept", accept);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &CappedGet::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &CappedGet::onFinished);
#ifndef QT_NO_SSL
    // The errors are noted, not ignored, so the handshake still fails and onFinished() finds the
    // texts for the message.
    connect(m_reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError> &errors) {
        QStringList texts;
        for (const QSslError &error : errors)
            texts.append(error.errorString());
        m_tlsErrors = texts.join(QStringLiteral("; "));
    });
#endif
    // Set once per GET and not renewed by arriving data: a slow trickle ends at the timeout too.
    m_timer.start(m_timeout);
}

void CappedGet::cancel()
{
    if (!m_reply)
        return;
    m_canceled = true;
    m_reply->abort();
}

void CappedGet::onReadyRead()
{
    if (!m_reply || m_tooLarge)
        return;
    // The announced length decides before a byte is read; without one, the bytes read do.
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    // A missing length reads as 0 and leaves the decision to the sum: 1,000,000 bytes kept and
    // 50,000 waiting exceed 1,048,576, so the GET ends with the waiting bytes unread. Exactly
    // 1,048,576 still pass.
    if (announced > kAnswerLimit || m_answer.size() + m_reply->bytesAvailable() > kAnswerLimit) {
        m_tooLarge = true;
        m_reply->abort();
        return;
    }
    m_answer += m_reply->readAll();
}

void CappedGet::onFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    m_timer.stop();
    // Cleared before the signal, so that a listener sees isRunning() false and can call start() at
    // once.
    m_reply = nullptr;
    reply->deleteLater();
    m_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    // Our own flags come first: an aborted reply carries an error too, and with no status yet it
    // would pass for Unreachable.
    if (m_canceled) {
        m_outcome = Outcome::Canceled;
    } else if (m_timedOut) {
        m_outcome = Outcome::TimedOut;
    } else if (m_tooLarge) {
        m_outcome = Outcome::TooLarge;
    } else if (error == QNetworkReply::SslHandshakeFailedError) {
        // Told as such: "no connection" would send the user to check a network that works.
        m_outcome = Outcome::TlsFailed;
        if (m_tlsErrors.isEmpty())
            m_tlsErrors = reply->errorString();
    } else if (m_status == 404 || error == QNetworkReply::ContentNotFoundError) {
        m_outcome = Outcome::NotFound;
    } else if (m_status == 0 || error == QNetworkReply::ConnectionRefusedError ||
               error == QNetworkReply::HostNotFoundError ||
               error == QNetworkReply::TemporaryNetworkFailureError ||
               error == QNetworkReply::NetworkSessionFailedError ||
               error == QNetworkReply::UnknownNetworkError ||
               error == QNetworkReply::RemoteHostClosedError ||
               error == QNetworkReply::ProxyConnectionRefusedError ||
               error == QNetworkReply::ProxyNotFoundError) {
        // Status 0 means that no HTTP answer came. A connection closed midway lands here even if a
        // status had arrived.
        m_outcome = Outcome::Unreachable;
    } else if (error != QNetworkReply::NoError || m_status >= 400) {
        m_outcome = Outcome::Failed;
    } else {
        // Bytes not yet taken by onReadyRead() are still in the reply, so the limit is checked
        // once more.
        m_answer += reply->readAll();
        m_outcome = m_answer.size() > kAnswerLimit ? Outcome::TooLarge : Outcome::Answered;
    }
    if (m_outcome != Outcome::Answered)
        m_answer.clear();
    emit finished();
}

QString CappedGet::failureMessage(const QString &service, const QString &subject) const
{
    switch (m_outcome) {
    case Outcome::TimedOut:
        return QStringLiteral("Der %1 %2 hat nicht innerhalb von %3 Sekunden geantwortet. Bitte "
                              "später noch einmal versuchen.")
            .arg(service, host(),
                 QString::number(
                     std::chrono::duration_cast<std::chrono::seconds>(m_timeout).count()));
    case Outcome::Unreachable:
        return QStringLiteral("Der %1 %2 ist nicht erreichbar. Besteht eine Verbindung zum Netz?")
            .arg(service, host());
    case Outcome::TlsFailed:
        return QStringLiteral("Die sichere Verbindung (TLS) zum %1 %2 ist gescheitert: %3")
            .arg(service, host(), m_tlsErrors);
    // Meant for Failed, where the status is never 0, as that went to Unreachable. Canceled,
    // TooLarge and NotFound would land here too, so callers word those themselves.
    default:
        return QStringLiteral("Der %1 %2 hat die Abfrage von %3 mit dem Fehler %4 beantwortet.")
            .arg(service, host(), subject, QString::number(m_status));
    }
}

} // namespace luve
