#include "cli/publicationscommand.h"

#include "cli/console.h"
#include "net/doilookup.h"
#include "references/readers.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

namespace luve::cli {

namespace {

int usageError(const QString &message)
{
    return cli::usageError(
        message, QStringLiteral("Aufruf: lumaverbund-cli publications DATEI... [--doi DOI]"));
}

} // namespace

int runPublicationsCommand(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption doiOption(QStringLiteral("doi"), QStringLiteral("DOI"),
                                       QStringLiteral("DOI"));
    parser.addOption(doiOption);
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    const QStringList files = parser.positionalArguments().mid(1); // after "publications"
    const QStringList dois = parser.values(doiOption);
    if (files.isEmpty() && dois.isEmpty())
        return usageError(QStringLiteral("Es fehlt eine Datei oder eine DOI."));
    QStringList parsedDois;
    for (const QString &text : dois) {
        const QString doi = doiFromText(text);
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
    // Half a list would look like all of it: a failure prints no rows.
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
    return 0;
}

} // namespace luve::cli
