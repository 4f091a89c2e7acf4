// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A person's works as their ORCID record lists them: the iD a user gives, and the list of
// works the public API answers with. Fetching the works is the network's part (net/); what an
// iD is, what the list says and which works a year holds is decided here.

#include "base/result.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace luve {

// One work of the list, from the summary ORCID shows for it.
struct OrcidWork
{
    QString putCode; // digits: the work's number within the record
    QString title;
    QString year;    // four digits, or empty when the record gives no date
    QString type;    // ORCID's own: "journal-article", "book-chapter", ...
    QString journal; // the journal or book it appeared in, where the list names it
    QString doi;     // as the list names it, empty without one
};

// The check digit (ISO 7064 MOD 11-2) of an iD's first fifteen digits: '0'-'9' or 'X'.
QChar orcidCheckDigit(QStringView fifteenDigits);

// The iD in what a user types: "0000-0002-1825-0097", or an address such as
// "https://orcid.org/0000-0002-1825-0097" (also http, or without a scheme). Returned as
// "0000-0002-1825-0097"; refused with a German message when it is none, or when its check
// digit ("Prüfziffer") does not fit, since then a digit was mistyped.
Result<QString> orcidFromText(QStringView text);

// The answer to GET {api}/{iD}/works (application/vnd.orcid+json): one work for each group
// of the record, the one the record shows (the highest display index), sorted newest first.
Result<QList<OrcidWork>> readOrcidWorks(const QByteArray &json);

// Newest first, works without a year last; within a year by title.
void sortOrcidWorks(QList<OrcidWork> &works);

// The years the works name, newest first.
QStringList orcidWorkYears(const QList<OrcidWork> &works);

// The works of one year; all of them for an empty year.
QList<OrcidWork> orcidWorksOfYear(const QList<OrcidWork> &works, const QString &year);

// The year a report is most likely made for: the last one before today's that has works, else
// the newest that has any; empty without years.
QString defaultReportYear(const QStringList &years, const QDate &today);

// How messages name a work: "Werk 1234 („Titel“)".
QString orcidWorkLabel(const OrcidWork &work);

// "12345": what a put-code may be, since it becomes part of an address.
bool isOrcidPutCode(QStringView text);

} // namespace luve
