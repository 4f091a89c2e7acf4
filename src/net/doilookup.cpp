// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/doilookup.h"

#include "references/readers.h"

#include <QEventLoop>
#include <QNetworkAccessManager>

namespace luve {

// Turns one DOI into one reference or a German error message. start() builds the address and hands
// it to the single CappedGet, whose finished() leads to onFinished(); that fills m_result for
// whatever outcome came and then emits finished(). result() can be read only after that signal,
// since start() empties m_result.
DoiLookup::DoiLookup(QObject *parent)
    : QObject(parent), m_get(new CappedGet(new QNetworkAccessManager(this), this))
{
    connect(m_get, &CappedGet::finished, this, &DoiLookup::onFinished);
}

DoiLookup::~DoiLookup() = default;

QUrl DoiLookup::requestUrl(const QString &doi)
{
    // The DOI is one segment below the base: every character but the unreserved ones is
    // percent-encoded, its "/" too, so that no "." or ".." in it can step out of the
    // resolver's path and nothing in it reads as a query or a fragment. Resolvers decode the
    // segment back to the DOI.
    QUrl url = resolverBase();
    // StrictMode takes the path as already encoded, so the DOI's "%2F" stays as it is: 10.1000/xyz
    // becomes the path /10.1000%2Fxyz below the default base.
    url.setPath(url.path(QUrl::FullyEncoded) + QString::fromLatin1(QUrl::toPercentEncoding(doi)),
                QUrl::StrictMode);
    return url;
}

QUrl DoiLookup::resolverBase()
{
    QString base = qEnvironmentVariable("LUMAVERBUND_DOI_RESOLVER");
    if (base.isEmpty())
        base = QStringLiteral("https://doi.org/");
    // Without the slash a base path /doi would run into the DOI, as /doi10.1000%2Fxyz.
    if (!base.endsWith(u'/'))
        base += u'/';
    return QUrl(base);
}

void DoiLookup::start(const QString &doi)
{
    m_doi = doi;
    m_result.reset();
    m_get->start(requestUrl(doi), "application/vnd.citationstyles.csl+json");
}

void DoiLookup::cancel()
{
    m_get->cancel();
}

void DoiLookup::fail(const QString &message)
{
    m_result = Result<Reference>(Error{message});
}

void DoiLookup::onFinished()
{
    const QString doi = QStringLiteral("„%1“").arg(m_doi);
    switch (m_get->outcome()) {
    case CappedGet::Outcome::Canceled:
        fail(QStringLiteral("Die Abfrage der DOI %1 wurde abgebrochen.").arg(doi));
        break;
    case CappedGet::Outcome::TooLarge:
        fail(QStringLiteral("Die Antwort des DOI-Dienstes auf %1 ist größer als 1 MB und wurde "
                            "nicht weiter gelesen; eine Literaturangabe ist nie so groß.")
                 .arg(doi));
        break;
    case CappedGet::Outcome::NotFound:
        fail(QStringLiteral("Die DOI %1 ist nicht bekannt: %2 findet sie nicht. Bitte die "
                            "Schreibweise prüfen.")
                 .arg(doi, m_get->host()));
        break;
    case CappedGet::Outcome::Answered: {
        Result<QList<Reference>> read = readCslJson(m_get->answer());
        // One DOI must give exactly one reference: an empty list is refused like two entries or
        // unreadable JSON.
        if (!read || read->size() != 1)
            fail(QStringLiteral("Die Antwort des DOI-Dienstes auf %1 ist keine "
                                "Literaturangabe im Format CSL-JSON.")
                     .arg(doi));
        else
            m_result = Result<Reference>(read->first());
        break;
    }
    default:
        fail(m_get->failureMessage(QStringLiteral("DOI-Dienst"), doi));
        break;
    }
    emit finished();
}

// Blocks its caller while the local loop runs. The signal is connected before the start, and the
// result is copied out before the lookup goes with its GET.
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
