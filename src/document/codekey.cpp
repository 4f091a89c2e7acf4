// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/codekey.h"

#include <algorithm>

namespace luve {

namespace {

// Reduces codes to comparable keys, so that "007" and " 7 " match and case is ignored in the
// others; ordering uses the same keys.
bool isNumberKey(const QString &key)
{
    return !key.isEmpty() &&
           std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString codeKey(const QString &code)
{
    const QString trimmed = code.trimmed();
    if (!isNumberKey(trimmed))
        return trimmed.toCaseFolded();
    // Stops before the last digit, so "000" becomes "0" and stays distinct from an empty code.
    qsizetype zeros = 0;
    while (zeros < trimmed.size() - 1 && trimmed.at(zeros) == u'0')
        ++zeros;
    return trimmed.mid(zeros);
}

QString codesKey(const QString &fbnr, const QString &instkenn, const QString &abkenn,
                 const QString &laufnr)
{
    // The separator keeps field boundaries: without it "1", "23" and "12", "3" would join alike.
    return codeKey(fbnr) + QChar(0x1f) + codeKey(instkenn) + QChar(0x1f) + codeKey(abkenn) +
           QChar(0x1f) + codeKey(laufnr);
}

int compareCodes(const QString &a, const QString &b)
{
    const QString x = codeKey(a);
    const QString y = codeKey(b);
    const bool xNumber = isNumberKey(x);
    const bool yNumber = isNumberKey(y);
    // Numbers come before text; an empty code counts as text.
    if (xNumber != yNumber)
        return xNumber ? -1 : 1;
    // Without leading zeros, the shorter number is the smaller, whatever its length.
    if (xNumber && x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    // Digit strings of equal length order as text just as they do by value, so no conversion can
    // overflow.
    const int c = x.compare(y);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace luve
