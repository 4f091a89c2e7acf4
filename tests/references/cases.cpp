// SPDX-License-Identifier: GPL-3.0-or-later
// The tables of references the readers are held to, one per format. Kept apart from the test
// class: moc does not read raw string literals.

#include "cases.h"

namespace {

// Builds the tables that pair a bibliography source in BibTeX, RIS or CSL JSON with the author
// line and title line expected from it. Each of the three functions fills a fresh list through
// add() and returns it, so they share no state and can be called in any order. The expected lines
// follow one German citation style across the formats: authors as surname and initials joined by
// semicolons, then title, container or publisher, year, pages and DOI. Several works recur in more
// than one format with the same expected text, so a change of style has to be made in all the
// tables it touches.
void add(QList<ReferenceCase> &cases, const char *name, const char *source, const char *authors,
         const char *title)
{
    // The braces fill the members by position. Authors and title are both strings, so swapping
    // them would still compile. The literals hold UTF-8, hence fromUtf8 for umlauts and dashes.
    cases.append(
        {name, QString::fromUtf8(source), QString::fromUtf8(authors), QString::fromUtf8(title)});
}

} // namespace

QList<ReferenceCase> bibtexCases()
{
    // The sources are raw literals, so backslashes and quotes stand as BibTeX has them. A source
    // must not contain a closing parenthesis followed by a double quote, which would end the
    // literal.
    QList<ReferenceCase> cases;

    // The last entry of each source is the one compared.
    add(cases, "article, @string, accents, dashes",
        R"(@string{zfp = "Zeitschrift f{\"u}r " # "Physik"}
                  @article{a, author = {M{\"u}ller, Hans-Peter and Stra{\ss}er, J{\"o}rg},
                    title = {Die {RNA} und {das {innere}} Wasser},
                    journal = zfp, volume = 12, number = {3}, pages = {101--119},
                    year = 2020, doi = {10.1000/xyz}})",
        "Müller, H.-P.; Straßer, J.",
        "Die RNA und das innere Wasser. Zeitschrift für Physik 12 (2020), 3, S. 101–119. "
        "doi:10.1000/xyz");
    // The full date gives just its year, "and others" becomes "u. a.", and a title ending in a
    // question mark gets no full stop after it.
    add(cases, "BibLaTeX date, journaltitle, location; and others",
        R"(@article{a, author = {Weber, Anna and others}, title = {Titel ohne Punkt?},
                    journaltitle = {Bauphysik}, date = {2021-03-01}})",
        "Weber, A. u. a.", "Titel ohne Punkt? Bauphysik (2021)");
    // The S with cedilla falls back to a plain S, while ß is kept: letters are replaced just where
    // the project file has no byte for them.
    add(cases, "book with BibLaTeX location",
        R"(@book{b, author = {Schmidt, Karl}, title = {Gro{\ss}e {\c S}ehirler},
                    location = {Berlin}, publisher = {Springer}, date = {2019}})",
        "Schmidt, K.", "Große Sehirler. Berlin: Springer, 2019");
    // Entry type and field names count in upper case too. The lower-case particles stay with the
    // surname in both notations, "Jan van der Berg" and "de la Fontaine, Jean". Without a place,
    // the publisher stands alone before the year.
    add(cases, "book without a place, quoted values",
        R"(@BOOK{b, AUTHOR = "Jan van der Berg and de la Fontaine, Jean",
                    TITLE = "Br{\"u}cken", PUBLISHER = "Hanser", YEAR = "2001"})",
        "van der Berg, J.; de la Fontaine, J.", "Brücken. Hanser, 2001");
    // With no author given, the editors take the author line and are marked "(Hrsg.)".
    add(cases, "editors only",
        R"(@collection{c, editor = {Lange, Otto and Weber, Anna}, title = {Handbuch},
                    address = {M{\"u}nchen}, publisher = {Hanser}, year = {2018}})",
        "Lange, O.; Weber, A. (Hrsg.)", "Handbuch. München: Hanser, 2018");
    // The last entry counts, so the expected text is that of the @misc entry, with no authors. The
    // chapter and the collection before it have to be read past, including a crossref to a key
    // that is defined later.
    add(cases, "chapter through crossref",
        R"(@incollection{k, author = {{\O}stergaard, S{\o}ren}, title = {Holz},
                    crossref = {c}, pages = {45--67}}
                  @collection{c, editor = {Lange, Otto}, title = {Handbuch},
                    location = {M{\"u}nchen}, publisher = {Hanser}, year = {2018}}
                  @misc{last, title = {Platzhalter}})",
        "", "Platzhalter");
    // The inner braces keep the corporate name whole; read as a person it would be cut into
    // surname and initial. Subscript and superscript lose their math markup, so H$_2$O becomes
    // H2O.
    add(cases, "conference paper with a corporate author and math",
        R"(@inproceedings{p, author = {{Deutsche Forschungsgemeinschaft}},
                    title = {H$_2$O bei 3\,m$^2$}, booktitle = {Tagungsband},
                    address = {Hamburg}, year = {2021}, pages = {1--8}})",
        "Deutsche Forschungsgemeinschaft", "H2O bei 3 m2. In: Tagungsband, Hamburg, 2021, S. 1–8");
    // Treated like @inproceedings, hence "In:". There is no address, so the unbraced year follows
    // the book title directly.
    add(cases, "@conference as a paper",
        R"(@conference{p, author = {Kurz, Ida}, title = {Kurz},
                    booktitle = {Proc. X}, year = 1999})",
        "Kurz, I.", "Kurz. In: Proc. X, 1999");
    // The entry type supplies the word "Dissertation", and the school follows it after a comma
    // instead of being set as place and publisher.
    add(cases, "phdthesis",
        R"(@phdthesis{t, author = {Kraus, Eva}, title = {Korrosion},
                    school = {Universit{\"a}t Talbrunn}, year = {2017}})",
        "Kraus, E.", "Korrosion. Dissertation, Universität Talbrunn, 2017");
    add(cases, "mastersthesis",
        R"(@mastersthesis{t, author = {Kraus, Eva}, title = {Rost},
                    school = {TU Talbrunn}, year = {2012}})",
        "Kraus, E.", "Rost. Masterarbeit, TU Talbrunn, 2012");
    // The page is the last entry and so the one compared. Its address does not appear in the
    // expected text, unlike a DOI, and its date is cut to the year.
    add(cases, "a techreport before an online page",
        R"(@techreport{r, author = {Ott, Uwe}, title = {Bericht}, year = {2010},
                    institution = {BAM}}
                  @online{o, author = {Ott, Uwe}, title = {Seite}, date = {2022-01-02},
                    url = {https://example.org}})",
        "Ott, U.", "Seite. 2022");
    // The '@' inside the mail address must not start an entry, and the nested braces of @comment
    // and @preamble have to be counted to find where each ends. The accent has to be resolved
    // before the initial is taken, or {\'E}mile would not give "É.".
    add(cases, "@comment and @preamble with braces, junk between entries",
        R"(Zotero-Export am 1. 2. 2024 für info@example.org
                  @comment{jabref-meta: {x}{y}}
                  @preamble{"\newcommand{\noop}[1]{}"}
                  @misc{m, author = {Cäsar, Gaius Iulius and {\'E}mile Zola}, title = {Gallien}})",
        "Cäsar, G. I.; Zola, É.", "Gallien");
    // Accents appear with braces around the letter, around the whole command and with none. Two
    // hyphens become an en dash and three an em dash. The line break after "and" counts as a blank
    // between names.
    add(cases, "accent forms and a von part in the First von Last form",
        R"(@misc{m, author = {Ludwig van Beethoven and {\v{S}}imek, Karel and
                                      P{\'e}rez, Jos{\'e} and Ber{\c{c}}, Dani},
                    title = {{\`A} la {\^o}te -- --- d\'ej\`a}})",
        "van Beethoven, L.; Šimek, K.; Pérez, J.; Berç, D.", "À la ôte – — déjà");
    // Three parts separated by commas are surname, suffix and given name: the suffix moves behind
    // the surname, giving "van Dyke Jr., R.". The separator is recognised in capitals as well.
    add(cases, "von Last, Jr, First",
        R"(@misc{m, author = {van Dyke, Jr., Richard AND King, Martin Luther},
                    title = {Zwei}})",
        "van Dyke Jr., R.; King, M. L.", "Zwei");

    // No field lost.
    add(cases, "misc keeps howpublished and a DOI given as an address",
        R"(@misc{m, author = {Ott, Uwe}, title = {Farbstoffe aus Azofarbstoffen},
                    howpublished = {Vortrag, DPG-Fr{\"u}hjahrstagung}, year = 2025,
                    doi = {https://doi.org/10.1000/ABC.1}})",
        "Ott, U.",
        "Farbstoffe aus Azofarbstoffen. Vortrag, DPG-Frühjahrstagung, 2025. doi:10.1000/abc.1");
    // The type field replaces the default word for a report and the number follows it. The
    // institution stands where a book has its publisher, and the doi: prefix is not doubled.
    add(cases, "techreport keeps institution, type and number",
        R"(@techreport{r, author = {Ott, Uwe}, title = {Rissbildung}, institution = {BAM},
                    type = {Forschungsbericht}, number = {243}, address = {Berlin},
                    year = 2010, doi = {doi:10.1000/r}})",
        "Ott, U.", "Rissbildung. Forschungsbericht 243. Berlin: BAM, 2010. doi:10.1000/r");
    // With no type given, the number gets the default word "Bericht", and without an address the
    // institution stands alone before the year.
    add(cases, "a report's number without its kind",
        R"(@report{r, title = {Messreihe}, number = 7, institution = {BAM}, date = 2011})", "",
        "Messreihe. Bericht 7. BAM, 2011");
    // With no number field, the volume counts as the volume within the series and goes into the
    // brackets as "(Bauwesen; 7)". The next case shows the other reading.
    add(cases, "book keeps subtitle, edition and series with its volume",
        R"(@book{b, author = {Schmidt, Karl}, title = {Br{\"u}cken}, subtitle = {Bau und Erhalt},
                    edition = {2}, series = {Bauwesen}, volume = {7}, publisher = {Springer},
                    location = {Berlin}, date = {2019}})",
        "Schmidt, K.", "Brücken: Bau und Erhalt. 2. Aufl. Berlin: Springer, 2019 (Bauwesen; 7)");
    // Here a number is present, so 12 belongs to the series and volume 3 is the book's own, shown
    // as "Bd. 3". The edition "second" is turned into 2.
    add(cases, "book with a volume, an edition in words and a numbered series",
        R"(@book{b, title = {Handbuch}, edition = {second}, volume = 3, series = {Reihe X},
                    number = 12, publisher = {Hanser}, year = 2001})",
        "", "Handbuch. Bd. 3. 2. Aufl. Hanser, 2001 (Reihe X; 12)");
    // The chapter has authors, so the editors move behind "In:". The subtitle joins the book title
    // with a colon, the pages come after the year, and the DOI is put in lower case.
    add(cases, "incollection keeps editors, book title with its subtitle, pages and DOI",
        R"(@incollection{c, author = {Ott, Uwe}, title = {Holz},
                    editor = {Lange, Otto and Weber, Anna}, booktitle = {Handbuch},
                    booksubtitle = {Werkstoffe}, pages = {3--9}, publisher = {Hanser},
                    address = {Ulm}, year = 2018, doi = {10.1000/C}})",
        "Ott, U.",
        "Holz. In: Lange, O.; Weber, A. (Hrsg.): Handbuch: Werkstoffe. Ulm: Hanser, 2018, "
        "S. 3–9. doi:10.1000/c");
    // For a conference paper, place and publisher follow the book title after a comma; the chapter
    // above has a full stop there.
    add(cases, "inproceedings keeps editors, book title and pages",
        R"(@inproceedings{p, author = {Ott, Uwe}, title = {Messung}, editor = {Lange, Otto},
                    booktitle = {Tagungsband}, pages = {1--8}, address = {Hamburg},
                    publisher = {VDI}, year = 2021})",
        "Ott, U.", "Messung. In: Lange, O. (Hrsg.): Tagungsband, Hamburg: VDI, 2021, S. 1–8");
    // The eprint counts as a DOI because eprinttype says so. Its double hyphen must stay as it is,
    // though titles and pages turn one into an en dash; just the escaped underscore is resolved.
    add(cases, "a DOI as BibLaTeX's eprint, verbatim",
        R"(@article{e, title = {E}, journal = {Z}, year = 2020, eprinttype = {doi},
                    eprint = {10.1000/E\_1--2}})",
        "", "E. Z (2020). doi:10.1000/e_1--2");

    // What the file can't hold, spelt out.
    add(cases, "Greek letters in TeX math by their names, other letters by their nearest",
        R"(@article{g, author = {Y{\i}ld{\i}z, Ay{\c s}e},
                    title = {$\alpha$-Quarz und $\beta$-Carotin bei 5~$\mu$m, $\Delta$-Wert},
                    journal = {Z}, year = 2020})",
        "Yildiz, A.", "alpha-Quarz und beta-Carotin bei 5 µm, Delta-Wert. Z (2020)");
    return cases;
}

// Fills the RIS table. These are ordinary literals with written-out line ends, because line ends
// belong to the format: each tag starts a line and ER closes a record.
QList<ReferenceCase> risCases()
{
    QList<ReferenceCase> cases;

    // T2 wins over the shorter journal name in JO. The slashes after the year are dropped, and SP
    // and EP are joined to "10–19".
    add(cases, "journal article, repeated AU, pages from SP and EP",
        "TY  - JOUR\nAU  - Müller, Hans\nAU  - Weber, A.\nTI  - Beton\n"
        "T2  - Bauphysik\nJO  - Bauphys.\nVL  - 7\nIS  - 2\nSP  - 10\nEP  - 19\n"
        "PY  - 2020///\nDO  - 10.1000/abc\nER  - \n",
        "Müller, H.; Weber, A.", "Beton. Bauphysik 7 (2020), 2, S. 10–19. doi:10.1000/abc");
    // A hex escape takes in as many hex digits as follow it. The T of "TY" is none, so the last
    // byte ends there; text starting with a letter from A to F would need a split literal.
    add(cases, "CRLF, byte-order mark, A1, T1, JF, Y1",
        "\xEF\xBB\xBFTY  - JOUR\r\nA1  - Ott, Uwe\r\nT1  - Stahl\r\nJF  - Stahlbau\r\n"
        "Y1  - 2011/05/01\r\nER  - \r\n",
        "Ott, U.", "Stahl. Stahlbau (2011)");
    // DA gives the year when there is no PY.
    add(cases, "book with place and publisher",
        "TY  - BOOK\nAU  - Schmidt, Karl\nTI  - Brücken\nCY  - Berlin\nPB  - Springer\n"
        "DA  - 2019\nER  - \n",
        "Schmidt, K.", "Brücken. Berlin: Springer, 2019");
    // A2 and ED both name editors and are listed in the order in which they stand in the record.
    add(cases, "chapter with A2 and ED as editors",
        "TY  - CHAP\nAU  - Ott, Uwe\nTI  - Holz\nA2  - Lange, Otto\nED  - Weber, Anna\n"
        "T2  - Handbuch\nCY  - Ulm\nPB  - Hanser\nPY  - 2018\nSP  - 3\nEP  - 9\nER  - \n",
        "Ott, U.", "Holz. In: Lange, O.; Weber, A. (Hrsg.): Handbuch. Ulm: Hanser, 2018, S. 3–9");
    add(cases, "conference paper",
        "TY  - CONF\nAU  - Ott, Uwe\nTI  - Messung\nT2  - Tagungsband\nCY  - Hamburg\n"
        "PY  - 2021\nSP  - 1\nEP  - 8\nER  - \n",
        "Ott, U.", "Messung. In: Tagungsband, Hamburg, 2021, S. 1–8");
    // For a thesis PB is read as the university, so it follows "Dissertation" after a comma. The
    // record names no kind of thesis.
    add(cases, "thesis: the publisher is the university",
        "TY  - THES\nAU  - Kraus, Eva\nTI  - Korrosion\nPB  - Universität Talbrunn\n"
        "PY  - 2017\nER  - \n",
        "Kraus, E.", "Korrosion. Dissertation, Universität Talbrunn, 2017");
    // The second record is the one compared. The first has a title that runs on in a line without
    // a tag, which must not upset the reading of what follows.
    add(cases, "editors only, a corporate author elsewhere, a wrapped title",
        "TY  - RPRT\nAU  - Bundesanstalt für Materialforschung\nTI  - Ein langer\n"
        "  Titel\nPY  - 2010\nER  - \n"
        "TY  - EDBOOK\nED  - Lange, Otto\nTI  - Sammelband\nPB  - Hanser\nPY  - 2003\n"
        "ER  - \n",
        "Lange, O. (Hrsg.)", "Sammelband. Hanser, 2003");
    // JA serves as the journal name when no other tag gives one. The address counts as a DOI
    // because it points to doi.org, and the part after the host is kept.
    add(cases, "DOI from a doi.org address in UR",
        "TY  - JOUR\nAU  - Ott, Uwe\nTI  - A\nJA  - Z. Abk.\nPY  - 2000\n"
        "UR  - https://doi.org/10.5555/12345\nER  - \n",
        "Ott, U.", "A. Z. Abk. (2000). doi:10.5555/12345");
    // In a report VL holds the report's number, not a volume, so 243 follows the kind from M3. The
    // address in front of the DOI is removed and R becomes r.
    add(cases, "report with its kind, number and institution",
        "TY  - RPRT\nAU  - Ott, Uwe\nTI  - Rissbildung\nPB  - BAM\nCY  - Berlin\n"
        "M3  - Forschungsbericht\nVL  - 243\nPY  - 2010\nDO  - https://doi.org/10.1000/R\n"
        "ER  - \n",
        "Ott, U.", "Rissbildung. Forschungsbericht 243. Berlin: BAM, 2010. doi:10.1000/r");
    // "2nd" is reduced to its number for "2. Aufl.". The series has no volume, so its name stands
    // alone in the brackets.
    add(cases, "book with edition and series",
        "TY  - BOOK\nAU  - Schmidt, Karl\nTI  - Brücken\nET  - 2nd\nT3  - Bauwesen\n"
        "CY  - Berlin\nPB  - Springer\nPY  - 2019\nER  - \n",
        "Schmidt, K.", "Brücken. 2. Aufl. Berlin: Springer, 2019 (Bauwesen)");
    add(cases, "conference paper with editors and a doi: prefix",
        "TY  - CONF\nAU  - Ott, Uwe\nTI  - Messung\nA2  - Lange, Otto\nT2  - Tagungsband\n"
        "CY  - Hamburg\nPB  - VDI\nPY  - 2021\nSP  - 1\nEP  - 8\nDO  - doi:10.1000/P\nER  - \n",
        "Ott, U.",
        "Messung. In: Lange, O. (Hrsg.): Tagungsband, Hamburg: VDI, 2021, S. 1–8. "
        "doi:10.1000/p");
    // The dotless i and the s with cedilla fall back to i and s, while a Greek letter is spelt out
    // by its name, so β-Carotin becomes beta-Carotin.
    add(cases, "Greek letter and a dotless i",
        "TY  - GEN\nAU  - Yıldız, Ayşe\nTI  - β-Carotin\nPY  - 2022\nER  - \n", "Yildiz, A.",
        "beta-Carotin. 2022");
    return cases;
}

// Fills the CSL JSON table. Sources come as an array of items or as a single object, and numbers
// may be given as JSON numbers or as strings; both kinds appear below.
QList<ReferenceCase> cslCases()
{
    QList<ReferenceCase> cases;

    // The particle goes in front of the family name. Tags are dropped with their text kept, &amp;
    // becomes &, the hyphen between the pages becomes an en dash, and of the date parts just the
    // year 2020 is used.
    add(cases, "array, particles, date-parts, markup in the title",
        R"([{"type": "article-journal", "title": "Wasser <i>und</i> H<sub>2</sub>O &amp; mehr",
                    "author": [{"family": "Berg", "given": "Jan", "non-dropping-particle": "van der"},
                               {"family": "Müller", "given": "Hans-Peter"}],
                    "container-title": "Bauphysik", "volume": "7", "issue": 2, "page": "10-19",
                    "issued": {"date-parts": [[2020, 5]]}, "DOI": "10.1000/abc"}])",
        "van der Berg, J.; Müller, H.-P.",
        "Wasser und H2O & mehr. Bauphysik 7 (2020), 2, S. 10–19. doi:10.1000/abc");
    // A literal name is taken over whole, without initials, and the year comes from the raw date
    // text.
    add(cases, "a single object, issued raw, literal name",
        R"({"type": "book", "title": "Brücken", "author": [{"literal": "DIN e. V."}],
                   "publisher": "Beuth", "publisher-place": "Berlin", "issued": {"raw": "2019"}})",
        "DIN e. V.", "Brücken. Berlin: Beuth, 2019");
    // The year is a string inside date-parts and the page range already has its en dash; both must
    // give the same result as the other spellings.
    add(cases, "chapter with editors",
        R"({"type": "chapter", "title": "Holz", "author": [{"family": "Ott", "given": "Uwe"}],
                   "editor": [{"family": "Lange", "given": "Otto"}], "container-title": "Handbuch",
                   "publisher": "Hanser", "publisher-place": "Ulm", "page": "3–9",
                   "issued": {"date-parts": [["2018"]]}})",
        "Ott, U.", "Holz. In: Lange, O. (Hrsg.): Handbuch. Ulm: Hanser, 2018, S. 3–9");
    // Without authors the editors fill the author line, and they are not repeated behind "In:" as
    // they are in the chapter above.
    add(cases, "conference paper, editors only as authors",
        R"({"type": "paper-conference", "title": "Messung", "editor": [{"family": "Ott", "given": "Uwe"}],
                   "container-title": "Tagungsband", "publisher-place": "Hamburg",
                   "issued": {"date-parts": [[2021]]}})",
        "Ott, U. (Hrsg.)", "Messung. In: Tagungsband, Hamburg, 2021");
    // The genre decides the word: "Master's thesis" gives "Masterarbeit".
    add(cases, "thesis",
        R"({"type": "thesis", "genre": "Master's thesis", "title": "Rost",
                   "author": [{"family": "Kraus", "given": "Eva"}], "publisher": "TU Talbrunn",
                   "issued": {"date-parts": [[2012]]}})",
        "Kraus, E.", "Rost. Masterarbeit, TU Talbrunn, 2012");
    // The year is picked out of free text, "Sommer 2010". "Bericht" is the title here; no word for
    // the kind is added, as the item has neither genre nor number.
    add(cases, "report is another kind",
        R"([{"type": "report", "title": "Bericht", "author": [{"family": "Ott", "given": "U."}],
                    "issued": {"literal": "Sommer 2010"}}])",
        "Ott, U.", "Bericht. 2010");
    // Expects the same text as the matching BibTeX and RIS reports, so the three readers agree on
    // kind, number, place and institution.
    add(cases, "report with its kind, number and institution",
        R"({"type": "report", "title": "Rissbildung", "author": [{"family": "Ott", "given": "Uwe"}],
                   "publisher": "BAM", "publisher-place": "Berlin", "genre": "Forschungsbericht",
                   "number": "243", "issued": {"date-parts": [[2010]]},
                   "DOI": "https://doi.org/10.1000/R"})",
        "Ott, U.", "Rissbildung. Forschungsbericht 243. Berlin: BAM, 2010. doi:10.1000/r");
    // The colon in the title is kept as typed and gives the same text as BibTeX's separate
    // subtitle. The edition is a JSON number, the series number a string.
    add(cases, "book with edition and a numbered series",
        R"({"type": "book", "title": "Brücken: Bau und Erhalt", "edition": 2,
                   "collection-title": "Bauwesen", "collection-number": "7",
                   "publisher": "Springer", "publisher-place": "Berlin",
                   "issued": {"date-parts": [[2019]]}})",
        "", "Brücken: Bau und Erhalt. 2. Aufl. Berlin: Springer, 2019 (Bauwesen; 7)");
    // An author is present, so the editor goes behind "In:". With no publisher, the place is
    // followed directly by the year.
    add(cases, "conference paper with editors and a doi: prefix",
        R"({"type": "paper-conference", "title": "Messung",
                   "author": [{"family": "Ott", "given": "Uwe"}],
                   "editor": [{"family": "Lange", "given": "Otto"}],
                   "container-title": "Tagungsband", "publisher-place": "Hamburg",
                   "page": "1-8", "issued": {"date-parts": [[2021]]}, "DOI": "doi:10.1000/P"})",
        "Ott, U.",
        "Messung. In: Lange, O. (Hrsg.): Tagungsband, Hamburg, 2021, S. 1–8. "
        "doi:10.1000/p");
    // For a talk the publisher text stands after the title as it is, like howpublished in the
    // BibTeX table. The family name and the Greek letter get the same replacements as in the other
    // formats.
    add(cases, "a talk: Greek letter, how it was published, DOI",
        R"({"type": "speech", "title": "α-Quarz", "author": [{"family": "Yıldız", "given": "Ayşe"}],
                   "publisher": "Vortrag, DPG-Tagung", "DOI": "10.1000/V",
                   "issued": {"date-parts": [[2025]]}})",
        "Yildiz, A.", "alpha-Quarz. Vortrag, DPG-Tagung, 2025. doi:10.1000/v");
    return cases;
}
