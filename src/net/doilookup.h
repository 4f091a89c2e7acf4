// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Looks a DOI up at doi.org (or the resolver LUMAVERBUND_DOI_RESOLVER names), asking for
// CSL-JSON, and reads the answer as a reference.

#include "base/result.h"
#include "references/reference.h"

#include "net/cappedget.h"

#include <QObject>
#include <QUrl>

#include <chrono>
#include <optional>

namespace luve {

class DoiLookup : public QObject
{
    Q_OBJECT
public:
    explicit DoiLookup(QObject *parent = nullptr);
    ~DoiLookup() override;

    // The base the DOI is appended to: https://doi.org/ unless the environment says otherwise.
    static QUrl resolverBase();
    // The address asked for a DOI: the base and the DOI as one percent-encoded segment.
    static QUrl requestUrl(const QString &doi);

    // Longest wait for the whole answer.
    void setTimeout(std::chrono::milliseconds timeout) { m_get->setTimeout(timeout); }
    // Larger answers are no CSL-JSON for one DOI; they are not read further.
    static constexpr qint64 kAnswerLimit = CappedGet::kAnswerLimit;

    // Starts a lookup of `doi` (as normalizedDoi gives it); finished() follows, also on failure.
    void start(const QString &doi);
    // Stops a running lookup; finished() follows with a message that says so.
    void cancel();
    bool isRunning() const { return m_get->isRunning(); }
    bool wasCanceled() const { return m_get->outcome() == CappedGet::Outcome::Canceled; }

    // The outcome once finished() came.
    const Result<Reference> &result() const { return *m_result; }

signals:
    void finished();

private:
    void onFinished();
    void fail(const QString &message);

    CappedGet *m_get;
    QString m_doi;
    std::optional<Result<Reference>> m_result;
};

// For the command-line tool: one lookup, waited for in a local event loop.
Result<Reference> lookUpDoi(const QString &doi);

} // namespace luve
