// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A person's public works from the ORCID public API (v3.0): the list of works, then each work
// as CSL-JSON, a few at a time, each answer held to 1 MB and 15 seconds like a DOI's.

#include "base/result.h"
#include "references/orcid.h"
#include "references/reference.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace luve {

class CappedGet;

// One work asked for, and what came of it: the reference, or a message that names the work.
struct OrcidFetchedWork
{
    OrcidWork work;
    Result<Reference> reference;
};

class OrcidWorksFetch : public QObject
{
    Q_OBJECT
public:
    explicit OrcidWorksFetch(QObject *parent = nullptr);
    ~OrcidWorksFetch() override;

    // https://pub.orcid.org/v3.0 unless LUMAVERBUND_ORCID_API names another.
    static QUrl apiBase();
    // Requests that run at once while the works are fetched.
    static constexpr int kParallel = 4;

    // Longest wait for each answer.
    void setTimeout(std::chrono::milliseconds timeout);

    // Asks for the list of works of `orcid` (as orcidFromText gives it); listed() follows,
    // also on failure.
    void listWorks(const QString &orcid);
    // Asks for each of `works` of `orcid`; progress() follows each answer, fetched() the last.
    void fetchWorks(const QString &orcid, const QList<OrcidWork> &works);
    // Stops what runs; listed() or fetched() follows as after the last answer.
    void cancel();
    bool isRunning() const;
    bool wasCanceled() const { return m_canceled; }

    // The outcome of listWorks() once listed() came: the works, newest first.
    const Result<QList<OrcidWork>> &works() const { return *m_works; }
    // The outcome of fetchWorks() once fetched() came, in the order asked for. After a cancel
    // it holds the works that were answered before.
    const QList<OrcidFetchedWork> &fetchedWorks() const { return m_fetched; }

signals:
    void listed();
    void progress(int done, int total);
    void fetched();

private:
    CappedGet *newGet();
    void onListFinished();
    void onWorkFinished(CappedGet *get);
    void startNext(CappedGet *get);
    QUrl url(const QStringList &segments) const;

    QNetworkAccessManager *m_network;
    CappedGet *m_list = nullptr;
    QList<CappedGet *> m_pool;
    std::chrono::milliseconds m_timeout{15000};
    QString m_orcid;
    std::optional<Result<QList<OrcidWork>>> m_works;
    QList<OrcidWork> m_asked;
    QHash<CappedGet *, qsizetype> m_working; // the request and the index of its work
    QList<std::optional<Result<Reference>>> m_answers;
    qsizetype m_next = 0;
    int m_done = 0;
    bool m_fetching = false;
    bool m_canceled = false;
    QList<OrcidFetchedWork> m_fetched;
};

// For the command-line tool: each step waited for in a local event loop.
Result<QList<OrcidWork>> listOrcidWorks(const QString &orcid);
QList<OrcidFetchedWork> fetchOrcidWorks(const QString &orcid, const QList<OrcidWork> &works);

} // namespace luve
