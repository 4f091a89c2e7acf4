// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every command of lumaverbund-cli and every option, in one table: each command's parser takes
// its options from here, and --help is written from it, so the help can't leave one out.

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace luve::cli {

struct OptionSpec
{
    QStringList names;   // {"o", "output"}: the short name first
    QString valueName;   // "DATEI"; empty for a switch
    QString description; // for --help, without the commands
};

struct CommandSpec
{
    QString name;        // "compile"
    QString synopsis;    // what follows "lumaverbund-cli " in the usage
    QString description; // for --help: lines, each without indent
    QStringList options; // long names of its options, as OptionSpec::names.last()
};

const QList<CommandSpec> &commands();
const QList<OptionSpec> &options();

// "show, write, report, ..."
QString commandNames();
// "Aufruf: lumaverbund-cli compile PFAD... -o ..."
QString usageOf(const QString &command);
// The option by its long name. The name must be in the table.
QCommandLineOption option(const QString &longName);
// Adds the options of command to parser, and nothing else.
void addOptionsOf(QCommandLineParser &parser, const QString &command);

// The whole of --help.
QString helpText();

} // namespace luve::cli
