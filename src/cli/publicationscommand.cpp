// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/publicationscommand.h"
#include "base/language.h"

#include "cli/commandtable.h"
#include "cli/console.h"
#include "net/doilookup.h"
#include "net/orcidworks.h"
#include "references/orcid.h"
#include "references/readers.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace luve::cli {

namespace {

int usageError(const QString &message)
{
    return cli::usageError(message, usageOf(QStringLiteral("publications")));
}

// The works of one person, of one year where one is given. Works that can't be read are named
// on standard error and the others kept; false when the list itself could not be had.
bool addOrcidWorks(const QString &orcid, const QString &year, QList<Reference> &references,
                   bool &incomplete)
{
    Result<QList<OrcidWork>> listed = listOrcidWorks(orcid);
    if (!listed) {
        printErr(listed.error());
        return false;
    }
    const QList<OrcidWork> works = orcidWorksOfYear(listed.value(), year);
    if (works.isEmpty()) {
        printErr(year.isEmpty()
                     ? QStringLiteral("Unter der ORCID iD %1 sind keine öffentlichen Werke "
                                      "eingetragen.")
                           .arg(orcid)
                     : QStringLiteral("Unter der ORCID iD %1 sind keine öffentlichen Werke aus "
                                      "dem Jahr %2 eingetragen.")
                           .arg(orcid, year));
        return true;
    }
    for (const OrcidFetchedWork &fetched : fetchOrcidWorks(orcid, works)) {
        if (fetched.reference) {
            references.append(fetched.reference.value());
        } else {
            printErr(fetched.reference.error());
            incomplete = true;
        }
    }
    return true;
}

} // namespace

int runPublicationsCommand(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Qt's complaints about the command line, too, in German.
    luve::installQtTranslation(app, luve::interfaceLanguage());
    QCommandLineParser parser;
    addOptionsOf(parser, QStringLiteral("publications"));
    const QCommandLineOption doiOption = option(QStringLiteral("doi"));
    const QCommandLineOption orcidOption = option(QStringLiteral("orcid"));
    const QCommandLineOption yearOption = option(QStringLiteral("jahr"));
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    const QStringList files = parser.positionalArguments().mid(1); // after "publications"
    const QStringList dois = parser.values(doiOption);
    const QStringList orcidTexts = parser.values(orcidOption);
    if (files.isEmpty() && dois.isEmpty() && orcidTexts.isEmpty())
        return usageError(QStringLiteral("Es fehlt eine Datei, eine DOI oder eine ORCID iD."));
    QStringList orcids;
    for (const QString &text : orcidTexts) {
        Result<QString> orcid = orcidFromText(text);
        if (!orcid)
            return usageError(orcid.error());
        orcids.append(orcid.value());
    }
    const QStringList years = parser.values(yearOption);
    if (years.size() > 1)
        return usageError(QStringLiteral("--jahr ist mehr als einmal angegeben."));
    const QString year = years.value(0);
    if (!year.isEmpty() && orcids.isEmpty())
        return usageError(QStringLiteral("--jahr wählt unter den Werken einer ORCID iD; es fehlt "
                                         "--orcid."));
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (parser.isSet(yearOption) && !fourDigits.match(year).hasMatch())
        return usageError(
            QStringLiteral("„%1“ ist kein Jahr; bitte vier Ziffern angeben, etwa 2024.").arg(year));
    QStringList parsedDois;
    for (const QString &text : dois) {
        const QString doi = normalizedDoi(text);
        if (doi.isEmpty())
            return usageError(QStringLiteral("„%1“ ist keine DOI; eine DOI beginnt mit „10.“, "
                                             "etwa 10.1000/xyz123.")
                                  .arg(text));
        parsedDois.append(doi);
    }

    QList<Reference> references;
    bool failed = false;
    for (const QString &path : files) {
        Result<QList<Reference>> read = readReferenceFile(path);
        if (!read) {
            printErr(read.error());
            failed = true;
            continue;
        }
        references += read.value();
    }
    for (const QString &doi : parsedDois) {
        Result<Reference> found = lookUpDoi(doi);
        if (!found) {
            printErr(found.error());
            failed = true;
            continue;
        }
        references.append(found.value());
    }
    // Works of a person that can't be read are named, and the others still come: the exit
    // status tells a script that the list is incomplete.
    bool incomplete = false;
    for (const QString &orcid : std::as_const(orcids)) {
        if (!addOrcidWorks(orcid, year, references, incomplete))
            failed = true;
    }
    // Half a list would look like all of it: a file, a DOI or a list of works that can't be
    // read prints no rows.
    if (failed)
        return kExitFailure;

    QByteArray out = "[";
    for (qsizetype i = 0; i < references.size(); ++i) {
        out += i == 0 ? "\n  " : ",\n  ";
        out += QJsonDocument(QJsonArray::fromStringList(referenceRow(references.at(i))))
                   .toJson(QJsonDocument::Compact);
    }
    out += references.isEmpty() ? "]\n" : "\n]\n";
    printOut(out);
    return incomplete ? kExitFailure : 0;
}

} // namespace luve::cli
