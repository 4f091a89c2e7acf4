// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace luve {

// The one form of a DOI, whatever way it is written: "10.1000/xyz" for "10.1000/XYZ",
// "doi:10.1000/xyz", "DOI: 10.1000/xyz", "https://doi.org/10.1000/xyz", "doi.org/..." or
// "http://dx.doi.org/..." (an address's percent-encoding undone). DOIs don't tell case apart,
// so the form is in lower case and two DOIs are the same when their forms are equal. Empty
// when the text is no DOI.
QString normalizedDoi(QStringView text);

// A DOI named in a publication's text, as the reference patterns write it ("doi:10.…") or as
// typed as an address ("https://doi.org/10.…"), without the punctuation of the sentence
// around it.
struct DoiInText
{
    qsizetype start = -1; // where it is written, from "doi:" or the address on
    qsizetype length = 0;
    QString doi; // as normalizedDoi gives it; empty: the text names none
};
DoiInText findDoi(QStringView text);

// The DOI's address at doi.org: each part between the "/" percent-encoded, so that nothing in
// it reads as a query or a fragment, and a part "." or ".." kept to the part before it, so that
// no browser takes it for a step up.
QString doiAddress(const QString &doi);

} // namespace luve
