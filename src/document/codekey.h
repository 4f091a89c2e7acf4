// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace luve {

// The one key by which the four codes of an entry are compared, grouped and ordered: trimmed,
// numbers without their leading zeros ("07" is "7"), everything else without case ("AB" is
// "ab"). Whatever treats two codes as one must use it, so that what is grouped together is
// also ordered together.
QString codeKey(const QString &code);

// The four codes as entries are told apart, so that "01 AB cd 01" and "1 ab cd 1" are one key.
QString codesKey(const QString &fbnr, const QString &instkenn, const QString &abkenn,
                 const QString &laufnr);

// The order of two codes by their keys: numbers as numbers, of any length, before other codes,
// which follow in the order of their keys. Zero exactly when the keys are equal.
int compareCodes(const QString &a, const QString &b);

} // namespace luve
