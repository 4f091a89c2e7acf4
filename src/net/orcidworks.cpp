// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/orcidworks.h"

#include "net/cappedget.h"
#include "references/readers.h"

#include <QEventLoop>
#include <QNetworkAccessManager>

namespace luve {

namespace {

// Fetches a person's list of works from ORCID and then the works themselves, each step with its
// own end signal. The list has a GET of its own, m_list; the works are shared out among a pool of
// up to kParallel GETs, each taking the next index from m_next as soon as it is done. Answers are
// stored by index, so the result keeps the order asked for whichever answer comes first. m_orcid
// and m_canceled serve both steps, so one should end before the other begins.
const QString kService = QStringLiteral("ORCID-Dienst");

Result<Reference> referenceOf(const CappedGet &get, const OrcidWork &work)
{
    // The label goes into every message, so a failure in a long list can be traced to its work.
    const QString label = orcidWorkLabel(work);
    const auto failed = [&label](const QString &why) {
        return Error{QStringLiteral("%1 ließ sich nicht lesen: %2").arg(label, why)};
    };
    switch (get.outcome()) {
    case CappedGet::Outcome::Canceled:
        return failed(QStringLiteral("Die Abfrage wurde abgebrochen."));
    case CappedGet::Outcome::TooLarge:
        return failed(QStringLiteral("Die Antwort ist größer als 1 MB und wurde nicht weiter "
                                     "gelesen; eine Literaturangabe ist nie so groß."));
    case CappedGet::Outcome::NotFound:
        return failed(
            QStringLiteral("Der %1 %2 findet es nicht (mehr).").arg(kService, get.host()));
    case CappedGet::Outcome::Answered:
        break;
    default:
        return failed(get.failureMessage(kService, QStringLiteral("Werk %1").arg(work.putCode)));
    }
    Result<QList<Reference>> read = readCslJson(get.answer());
    if (!read || read->size() != 1)
        return failed(QStringLiteral("Die Antwort ist keine Literaturangabe im Format CSL-JSON."));
    Reference reference = read->first();
    // What the list of works says stands in for what the work itself leaves out.
    if (reference.title.isEmpty())
        reference.title = work.title;
    // A work dated 2019 in the list keeps that year if its CSL-JSON has none; a year given there
    // wins.
    if (reference.year.isEmpty())
        reference.year = work.year;
    return reference;
}

} // namespace

OrcidWorksFetch::OrcidWorksFetch(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    m_list = newGet();
    connect(m_list, &CappedGet::finished, this, &OrcidWorksFetch::onListFinished);
}

OrcidWorksFetch::~OrcidWorksFetch() = default;

QUrl OrcidWorksFetch::apiBase()
{
    QString base = qEnvironmentVariable("LUMAVERBUND_ORCID_API");
    if (base.isEmpty())
        base = QStringLiteral("https://pub.orcid.org/v3.0");
    // url() puts a slash before each segment, so one left here would be doubled: /v3.0//work.
    while (base.endsWith(u'/'))
        base.chop(1);
    return QUrl(base);
}

CappedGet *OrcidWorksFetch::newGet()
{
    auto *get = new CappedGet(m_network, this);
    // Pool GETs are made anew for each fetch, so a timeout set earlier has to be passed on here.
    get->setTimeout(m_timeout);
    return get;
}

void OrcidWorksFetch::setTimeout(std::chrono::milliseconds timeout)
{
    m_timeout = timeout;
    m_list->setTimeout(timeout);
    for (CappedGet *get : std::as_const(m_pool))
        get->setTimeout(timeout);
}

// Each segment is encoded whole: an iD or a put-code never adds a level to the path.
QUrl OrcidWorksFetch::url(const QStringList &segments) const
{
    QUrl url = apiBase();
    QString path = url.path(QUrl::FullyEncoded);
    // The segments "work" and "12/3" give /v3.0/work/12%2F3 below the default base: still two
    // levels.
    for (const QString &segment : segments)
        path += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(segment));
    url.setPath(path, QUrl::StrictMode);
    return url;
}

bool OrcidWorksFetch::isRunning() const
{
    // Between two works a single GET may be idle, so the fetch is judged by its own flag and not
    // by the pool.
    return m_list->isRunning() || m_fetching;
}

void OrcidWorksFetch::listWorks(const QString &orcid)
{
    m_orcid = orcid;
    m_canceled = false;
    m_works.reset();
    m_list->start(url({orcid, QStringLiteral("works")}), "application/vnd.orcid+json");
}

void OrcidWorksFetch::onListFinished()
{
    const QString id = QStringLiteral("„%1“").arg(m_orcid);
    switch (m_list->outcome()) {
    case CappedGet::Outcome::Canceled:
        m_works = Error{QStringLiteral("Die Abfrage der Werke von %1 wurde abgebrochen.").arg(id)};
        break;
    case CappedGet::Outcome::TooLarge:
        m_works = Error{QStringLiteral("Die Liste der Werke von %1 ist größer als 1 MB und wurde "
                                       "nicht weiter gelesen.")
                            .arg(id)};
        break;
    case CappedGet::Outcome::NotFound:
        m_works = Error{QStringLiteral("Die ORCID iD %1 ist nicht bekannt: der %2 %3 findet sie "
                                       "nicht. Bitte die iD prüfen.")
                            .arg(id, kService, m_list->host())};
        break;
    case CappedGet::Outcome::Answered: {
        // An empty list that was read well is a success; the error below is for an answer that
        // cannot be read as a list.
        Result<QList<OrcidWork>> works = readOrcidWorks(m_list->answer());
        if (works)
            m_works = std::move(works);
        else
            m_works = Error{QStringLiteral("Die Antwort des ORCID-Dienstes auf %1 ist keine Liste "
                                           "von Werken.")
                                .arg(id)};
        break;
    }
    default:
        m_works = Error{m_list->failureMessage(kService, id)};
        break;
    }
    emit listed();
}

void OrcidWorksFetch::fetchWorks(const QString &orcid, const QList<OrcidWork> &works)
{
    // A fetch still running is dropped: its requests end with their objects.
    for (CappedGet *get : std::as_const(m_pool)) {
        // deleteLater() leaves the GET alive until the event loop runs. A finished() in that time
        // would reach onWorkFinished() with a GET missing from m_working, whose index would read
        // as 0 and overwrite the new fetch's first answer.
        get->disconnect(this);
        get->deleteLater();
    }
    m_pool.clear();
    m_working.clear();
    m_orcid = orcid;
    m_asked = works;
    // One slot for each entry of m_asked, at the same index; an empty slot means no answer yet.
    m_answers = QList<std::optional<Result<Reference>>>(works.size());
    m_fetched.clear();
    m_next = 0;
    m_done = 0;
    m_canceled = false;
    m_fetching = true;
    if (works.isEmpty()) {
        m_fetching = false;
        // Queued, so that the signal comes after this call returns. Emitted directly, it would
        // quit the loop in fetchOrcidWorks() before exec() and leave that waiting for good. No
        // progress() comes in this case.
        QMetaObject::invokeMethod(this, &OrcidWorksFetch::fetched, Qt::QueuedConnection);
        return;
    }
    // Never more GETs than works: two works get two, ten get four.
    for (qsizetype i = 0; i < qMin<qsizetype>(kParallel, works.size()); ++i) {
        CappedGet *get = newGet();
        connect(get, &CappedGet::finished, this, [this, get] { onWorkFinished(get); });
        m_pool.append(get);
    }
    for (CappedGet *get : std::as_const(m_pool))
        startNext(get);
}

void OrcidWorksFetch::startNext(CappedGet *get)
{
    // A GET that finds nothing left stays idle and out of m_working; that is how the fetch runs
    // dry. With six works the GETs begin on 0 to 3, and the first two to finish take 4 and 5.
    if (m_canceled || m_next >= m_asked.size())
        return;
    const qsizetype index = m_next++;
    m_working.insert(get, index);
    get->start(url({m_orcid, QStringLiteral("work"), m_asked.at(index).putCode}),
               "application/vnd.citationstyles.csl+json");
}

void OrcidWorksFetch::onWorkFinished(CappedGet *get)
{
    // Everything is settled before a signal goes out: a progress bar may let the event loop
    // run, and other answers come in meanwhile.
    const qsizetype index = m_working.take(get);
    // Read before startNext(), because the next start() wipes this GET's answer and outcome.
    m_answers[index] = referenceOf(*get, m_asked.at(index));
    ++m_done;
    startNext(get);
    // Checked after startNext(): m_working is empty only if this GET found no further work and no
    // other is still running.
    const bool last = m_fetching && m_working.isEmpty();
    if (last) {
        m_fetching = false;
        for (qsizetype i = 0; i < m_asked.size(); ++i) {
            // Without a cancel, failures stay in with their message. After one, just the
            // references already read remain: with six works, 0 and 1 answered and 2 to 5 stopped,
            // the result holds 0 and 1.
            if (m_answers.at(i) && !(m_canceled && !m_answers.at(i)->ok()))
                m_fetched.append({m_asked.at(i), *m_answers.at(i)});
        }
        m_answers.clear();
    }
    // Failed and stopped works count as done too. After a cancel the count can end short of the
    // total, as works never started are not counted.
    emit progress(m_done, int(m_asked.size()));
    if (last)
        emit fetched();
}

void OrcidWorksFetch::cancel()
{
    // Set before any GET is stopped: each stopped GET comes back through onWorkFinished() to
    // startNext(), which would otherwise hand it another work.
    m_canceled = true;
    if (m_list->isRunning())
        m_list->cancel();
    // Each stops at once and reports; the last report ends the fetch.
    const QList<CappedGet *> running = m_working.keys();
    // Goes over a copy of the keys, since a stopped GET can report within cancel() and take itself
    // out of m_working.
    for (CappedGet *get : running)
        get->cancel();
}

Result<QList<OrcidWork>> listOrcidWorks(const QString &orcid)
{
    OrcidWorksFetch fetch;
    QEventLoop loop;
    QObject::connect(&fetch, &OrcidWorksFetch::listed, &loop, &QEventLoop::quit);
    fetch.listWorks(orcid);
    loop.exec();
    return fetch.works();
}

// Blocks until the last answer. A failed work does not end the fetch but comes back as an entry
// with its error.
QList<OrcidFetchedWork> fetchOrcidWorks(const QString &orcid, const QList<OrcidWork> &works)
{
    OrcidWorksFetch fetch;
    QEventLoop loop;
    QObject::connect(&fetch, &OrcidWorksFetch::fetched, &loop, &QEventLoop::quit);
    fetch.fetchWorks(orcid, works);
    loop.exec();
    return fetch.fetchedWorks();
}

} // namespace luve
