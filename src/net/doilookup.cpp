#include "net/doilookup.h"

#include "references/readers.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace luve {

DoiLookup::DoiLookup(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        if (m_reply)
            m_reply->abort();
    });
}

DoiLookup::~DoiLookup()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

QUrl DoiLookup::resolverBase()
{
    QString base = qEnvironmentVariable("LUMAVERBUND_DOI_RESOLVER");
    if (base.isEmpty())
        base = QStringLiteral("https://doi.org/");
    if (!base.endsWith(u'/'))
        base += u'/';
    return QUrl(base);
}

void DoiLookup::start(const QString &doi)
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_doi = doi;
    m_answer.clear();
    m_timedOut = m_canceled = m_tooLarge = false;
    m_result.reset();
    // The DOI is one path below the base; its own "/" stays, "#", "?" and blanks are encoded.
    QUrl url = resolverBase();
    url.setPath(url.path(QUrl::FullyEncoded) +
                    QString::fromLatin1(QUrl::toPercentEncoding(doi, "/")),
                QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/vnd.citationstyles.csl+json");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &DoiLookup::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &DoiLookup::onFinished);
    m_timer.start(m_timeout);
}

void DoiLookup::cancel()
{
    if (!m_reply)
        return;
    m_canceled = true;
    m_reply->abort();
}

void DoiLookup::onReadyRead()
{
    if (!m_reply || m_tooLarge)
        return;
    // The announced length decides before a byte is read; without one, the bytes read do.
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (announced > kAnswerLimit || m_answer.size() + m_reply->bytesAvailable() > kAnswerLimit) {
        m_tooLarge = true;
        m_reply->abort();
        return;
    }
    m_answer += m_reply->readAll();
}

void DoiLookup::fail(const QString &message)
{
    m_result = Result<Reference>(Error{message});
}

void DoiLookup::onFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    m_timer.stop();
    m_reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString host = reply->url().host();
    if (m_canceled) {
        fail(QStringLiteral("Die Abfrage der DOI „%1“ wurde abgebrochen.").arg(m_doi));
    } else if (m_timedOut) {
        fail(QStringLiteral("Der DOI-Dienst %1 hat nicht innerhalb von %2 Sekunden geantwortet. "
                            "Bitte später noch einmal versuchen.")
                 .arg(host)
                 .arg(std::chrono::duration_cast<std::chrono::seconds>(m_timeout).count()));
    } else if (m_tooLarge) {
        fail(QStringLiteral("Die Antwort des DOI-Dienstes auf „%1“ ist größer als 1 MB und wurde "
                            "nicht weiter gelesen; eine Literaturangabe ist nie so groß.")
                 .arg(m_doi));
    } else if (status == 404 || reply->error() == QNetworkReply::ContentNotFoundError) {
        fail(QStringLiteral("Die DOI „%1“ ist nicht bekannt: %2 findet sie nicht. Bitte die "
                            "Schreibweise prüfen.")
                 .arg(m_doi, host));
    } else if (status == 0 || reply->error() == QNetworkReply::ConnectionRefusedError ||
               reply->error() == QNetworkReply::HostNotFoundError ||
               reply->error() == QNetworkReply::TemporaryNetworkFailureError ||
               reply->error() == QNetworkReply::NetworkSessionFailedError ||
               reply->error() == QNetworkReply::UnknownNetworkError ||
               reply->error() == QNetworkReply::RemoteHostClosedError ||
               reply->error() == QNetworkReply::ProxyConnectionRefusedError ||
               reply->error() == QNetworkReply::ProxyNotFoundError) {
        fail(QStringLiteral("Der DOI-Dienst %1 ist nicht erreichbar. Besteht eine Verbindung "
                            "zum Netz?")
                 .arg(host));
    } else if (reply->error() != QNetworkReply::NoError || status >= 400) {
        fail(QStringLiteral("Der DOI-Dienst %1 hat die Abfrage von „%2“ mit dem Fehler %3 "
                            "beantwortet.")
                 .arg(host, m_doi)
                 .arg(status));
    } else {
        m_answer += reply->readAll();
        if (m_answer.size() > kAnswerLimit) {
            fail(QStringLiteral("Die Antwort des DOI-Dienstes auf „%1“ ist größer als 1 MB und "
                                "wurde nicht weiter gelesen; eine Literaturangabe ist nie so "
                                "groß.")
                     .arg(m_doi));
        } else {
            Result<QList<Reference>> read = readCslJson(m_answer);
            if (!read || read->size() != 1)
                fail(QStringLiteral("Die Antwort des DOI-Dienstes auf „%1“ ist keine "
                                    "Literaturangabe im Format CSL-JSON.")
                         .arg(m_doi));
            else
                m_result = Result<Reference>(read->first());
        }
    }
    m_answer.clear();
    emit finished();
}

Result<Reference> lookUpDoi(const QString &doi)
{
    DoiLookup lookup;
    QEventLoop loop;
    QObject::connect(&lookup, &DoiLookup::finished, &loop, &QEventLoop::quit);
    lookup.start(doi);
    loop.exec();
    return lookup.result();
}

} // namespace luve
