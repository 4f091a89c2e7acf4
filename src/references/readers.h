// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Readers of the formats reference managers export. Each takes the whole text and returns
// every reference in it, or a German message naming the line (or place) that is wrong.

#include "base/result.h"
#include "document/doi.h"
#include "references/reference.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

namespace luve {

enum class ReferenceFormat { None, BibTeX, Ris, CslJson };

// BibTeX and BibLaTeX: @string, crossref, @comment, nested braces, TeX accents and math.
Result<QList<Reference>> readBibtex(QStringView text);
// RIS from any reference manager: CRLF, repeated tags, lines a manager wrapped.
Result<QList<Reference>> readRis(QStringView text);
// CSL-JSON: an array of items or a single one, as Zotero exports and doi.org answers.
Result<QList<Reference>> readCslJson(const QByteArray &json);

// Which of the three formats a text is, judged by its content alone; None for anything else,
// such as a line of ordinary text pasted into the grid.
ReferenceFormat detectReferenceFormat(QStringView text);

// Whether a BibTeX entry starts in the text: "@" and an entry type ("@article{"), or any word
// followed by a field ("@patent{k, title = ..."). "Vortrag @DPG (Berlin 2020)" holds none.
bool hasBibtexEntry(QStringView text);

// Text as a reference file holds it: UTF-8 (with or without a byte-order mark), and where that
// is not valid, Windows-1252 as older managers write.
QString decodeReferenceBytes(const QByteArray &bytes);

// The references of a text in whichever of the three formats it is; none for a text in none
// of them or one that holds only comments. A reader's refusal is passed on.
Result<QList<Reference>> referencesInText(const QString &text);

// A reference file's or a pasted text's references, whatever of the three formats it is; a
// text without a reference is refused. `name` says in messages where the text came from.
Result<QList<Reference>> readReferences(const QString &text, const QString &name);
Result<QList<Reference>> readReferenceFile(const QString &path);

// normalizedDoi, the one form of a DOI, is in document/doi.h.

} // namespace luve
