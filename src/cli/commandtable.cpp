// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commandtable.h"

#include <QCommandLineParser>

#include <algorithm>

namespace luve::cli {

namespace {

// Keeps the commands and options of the program in two tables and derives the parser's options,
// the usage line and the help text from them, so that these agree. A command refers to its options
// by their long names, and a lookup compares with the last entry of an option's names; the long
// name must therefore stand last there. Both tables are built at the first call and handed out by
// reference. Their order is the order of the help text.
QString option(const char *name)
{
    return QString::fromLatin1(name);
}

// "output" finds the option with the names o and output, while "o" finds nothing, because only the
// last name is compared. The pointer leads into the static table, so the caller doesn't own it; it
// is nullptr when no option matches.
const OptionSpec *findOption(const QString &longName)
{
    const QList<OptionSpec> &all = options();
    const auto found = std::find_if(all.begin(), all.end(), [&longName](const OptionSpec &o) {
        return o.names.last() == longName;
    });
    return found == all.end() ? nullptr : &*found;
}

} // namespace

// Line breaks in a synopsis or description are laid out for helpText, which keeps them. Each name
// in the last field must be the long name of an entry in options(); otherwise option() asserts
// when the command's parser is set up.
const QList<CommandSpec> &commands()
{
    static const QList<CommandSpec> table = {
        {QStringLiteral("show"),
         QStringLiteral("show DATEI"),
         QStringLiteral("Liest die Projektdatei DATEI wie „Öffnen“ und gibt den Eintrag als JSON\n"
                        "(UTF-8) aus."),
         {}},
        {QStringLiteral("write"),
         QStringLiteral("write JSON -o DATEI [--ersetzen]"),
         QStringLiteral(
             "Schreibt den Eintrag aus der JSON-Datei JSON (- liest die Standardeingabe)\n"
             "wie „Speichern“ in die Projektdatei DATEI. Zeichen, die die Projektdatei\n"
             "nicht speichern kann, verhindern das Schreiben; mit --ersetzen werden sie\n"
             "wie mit „Ersetzen“ ersetzt (griechische Buchstaben durch ihre Namen)."),
         {option("output"), option("ersetzen")}},
        {QStringLiteral("report"),
         QStringLiteral("report DATEI (-o AUSGABE.pdf | --text)"),
         QStringLiteral("Erstellt den Bericht der Projektdatei DATEI als PDF-Datei oder als Text."),
         {option("output"), option("text")}},
        {QStringLiteral("check"),
         QStringLiteral("check PFAD..."),
         QStringLiteral("Prüft Projektdateien (einzeln oder die *.txt-Dateien von Ordnern) und gibt\n"
                        "je Befund eine Zeile „DATEI: Feld: Fehler|Warnung|Hinweis: Meldung“ aus, die\n"
                        "Zusammenfassung auf der Fehlerausgabe. Rückgabewert 0 ohne Befunde oder nur\n"
                        "mit Hinweisen, 1 mit einem Fehler, einer Warnung oder einer nicht lesbaren\n"
                        "Datei, 2 bei falschem Aufruf oder wenn sich keine Datei lesen ließ."),
         {}},
        {QStringLiteral("compile"),
         QStringLiteral("compile PFAD... -o AUSGABE.pdf|AUSGABE.html|ORDNER/ [--title TEXT]\n"
                        "      [--subtitle TEXT] [--names TABELLE.csv] [--settings DATEI]"),
         QStringLiteral("Stellt aus allen Einträgen, geordnet nach den Kennungen, einen\n"
                        "Forschungsbericht zusammen: Titelseite, Inhalt, Einträge, Personen- und\n"
                        "Stichwortverzeichnis. Ein ORDNER/ (mit „/“ am Ende oder ein vorhandener\n"
                        "Ordner) erhält Web-Seiten, mit Suche, wenn Pagefind installiert ist.\n"
                        "Fehlende Ordner der Ausgabe werden angelegt."),
         {option("output"), option("title"), option("subtitle"), option("names"),
          option("settings")}},
        {QStringLiteral("table"),
         QStringLiteral(
             "table PFAD... -o AUSGABE.xlsx|AUSGABE.csv [--excel] [--names TABELLE.csv]"),
         QStringLiteral(
             "Schreibt die Übersicht der Projekte (mit ihren Stichworten), Personen und\n"
             "Veröffentlichungen als Arbeitsmappe oder als drei CSV-Dateien\n"
             "(AUSGABE-projekte.csv, AUSGABE-personen.csv,\n"
             "AUSGABE-veroeffentlichungen.csv)."),
         {option("output"), option("excel"), option("names")}},
        {QStringLiteral("publications"),
         QStringLiteral("publications DATEI... [--doi DOI] [--orcid ID [--jahr JJJJ]]"),
         QStringLiteral(
             "Liest Literaturangaben aus BibTeX-, RIS- und CSL-JSON-Dateien, löst DOIs\n"
             "auf (über https://doi.org/ oder LUMAVERBUND_DOI_RESOLVER) und liest die\n"
             "öffentlichen Werke einer Person bei ORCID (über\n"
             "https://pub.orcid.org/v3.0 oder LUMAVERBUND_ORCID_API). Gibt die Zeilen\n"
             "der Veröffentlichungen als JSON (UTF-8) aus:\n"
             "[[\"Autor(en)\", \"Titel, Erscheinungsort, Jahr\"], ...]. Rückgabewert 0,\n"
             "1 wenn sich eine Datei nicht lesen ließ, keine Literaturangabe oder einen\n"
             "Fehler enthält (mit Zeile genannt) oder eine DOI sich nicht auflösen ließ\n"
             "(dann ohne Zeilen) oder ein Werk bei ORCID nicht (dann mit den übrigen),\n"
             "2 bei falschem Aufruf."),
         {option("doi"), option("orcid"), option("jahr")}},
    };
    return table;
}

// An empty value name makes the option a plain switch; any other text makes the parser demand a
// value and shows up in the help. No command lists help and version, so addOptionsOf doesn't add
// them to a parser, yet helpText shows them.
const QList<OptionSpec> &options()
{
    static const QList<OptionSpec> table = {
        {{QStringLiteral("o"), QStringLiteral("output")},
         QStringLiteral("DATEI"),
         QStringLiteral("Zieldatei")},
        {{QStringLiteral("ersetzen")},
         QString(),
         QStringLiteral("ersetzt, was die Projektdatei nicht speichern kann")},
        {{QStringLiteral("text")}, QString(), QStringLiteral("gibt den Bericht als Text aus")},
        {{QStringLiteral("title")},
         QStringLiteral("TEXT"),
         QStringLiteral("Titel des Berichts (sonst [Bericht] Titel der Einstellungen,\n"
                        "„Forschungsbericht“)")},
        {{QStringLiteral("subtitle")},
         QStringLiteral("TEXT"),
         QStringLiteral("Untertitel, etwa Universität und Jahr (sonst [Bericht]\n"
                        "Untertitel der Einstellungen)")},
        {{QStringLiteral("names")},
         QStringLiteral("TABELLE.csv"),
         QStringLiteral("Namen der Fachbereiche und Institute (CSV in UTF-8 mit den\n"
                        "Spalten code,name)")},
        {{QStringLiteral("settings")},
         QStringLiteral("DATEI"),
         QStringLiteral("Einstellungsdatei, die vor den Einstellungen des Systems und\n"
                        "des Benutzers gilt")},
        {{QStringLiteral("excel")},
         QString(),
         QStringLiteral("CSV für Excel: Semikolon statt Komma, mit UTF-8-Kennung")},
        {{QStringLiteral("doi")},
         QStringLiteral("DOI"),
         QStringLiteral("DOI oder doi.org-Adresse")},
        {{QStringLiteral("orcid")},
         QStringLiteral("ID"),
         QStringLiteral("ORCID iD oder orcid.org-Adresse einer Person")},
        {{QStringLiteral("jahr")},
         QStringLiteral("JJJJ"),
         QStringLiteral("nur die Werke dieses Jahres (mit --orcid)")},
        {{QStringLiteral("h"), QStringLiteral("help")},
         QString(),
         QStringLiteral("zeigt diese Hilfe")},
        {{QStringLiteral("v"), QStringLiteral("version")},
         QString(),
         QStringLiteral("zeigt die Version")},
    };
    return table;
}

// Gives the names in table order, from "show, write, report" to "publications"; helpText puts them
// on its first line.
QString commandNames()
{
    QStringList names;
    for (const CommandSpec &command : commands())
        names.append(command.name);
    return names.join(QStringLiteral(", "));
}

// Folds the synopsis into one line: that of compile holds a line break and six blanks before
// [--subtitle TEXT], which simplified() turns into a single blank.
QString usageOf(const QString &command)
{
    for (const CommandSpec &spec : commands()) {
        if (spec.name == command)
            return QStringLiteral("Aufruf: lumaverbund-cli ") + QString(spec.synopsis).simplified();
    }
    // Stops a debug build at a misspelt command name; where assertions are compiled out, the
    // caller gets an empty string.
    Q_ASSERT_X(false, "usageOf", "a command not in the table");
    return QString();
}

// Builds Qt's option from the table entry with this long name, under all of the entry's names, so
// -o and --output set the same option.
QCommandLineOption option(const QString &longName)
{
    const OptionSpec *spec = findOption(longName);
    Q_ASSERT_X(spec, "option", "an option not in the table");
    // Assertions are compiled out of release builds, so without this check a name missing from the
    // table would dereference a null pointer below. The result is then a switch without
    // description.
    if (!spec)
        return QCommandLineOption(longName);
    // The value name decides whether Qt takes an argument: "output" has DATEI and needs one,
    // "text" has none and is a switch.
    if (spec->valueName.isEmpty())
        return QCommandLineOption(spec->names, spec->description.simplified());
    return QCommandLineOption(spec->names, spec->description.simplified(), spec->valueName);
}

// Adds just what the command lists, so the parser doesn't know an option of another command:
// --excel after check makes parse() fail. A command that isn't in the table adds nothing and
// raises no assertion here, unlike in usageOf.
void addOptionsOf(QCommandLineParser &parser, const QString &command)
{
    for (const CommandSpec &spec : commands()) {
        if (spec.name != command)
            continue;
        // name is a QString, so this picks the overload that builds a QCommandLineOption, not the
        // helper for literals that fills the table.
        for (const QString &name : spec.options)
            parser.addOption(option(name));
    }
}

QString helpText()
{
    // Puts the indent before each line and a line break after it, so the result ends its last line
    // itself and the callers add none.
    const auto indented = [](const QString &text, int by) {
        const QString indent(by, u' ');
        QString out;
        for (const QString &line : text.split(u'\n'))
            out += indent + line + u'\n';
        return out;
    };
    QString help = QStringLiteral("Befehle: %1\n\nAufruf:\n").arg(commandNames());
    for (const CommandSpec &command : commands()) {
        // The synopsis keeps its line breaks here. A second line gets no indent from this code and
        // must bring its own blanks, as that of compile does.
        help += QStringLiteral("  lumaverbund-cli ") + command.synopsis + u'\n';
        help += indented(command.description, 6);
    }
    help += QStringLiteral("\nOptionen:\n");
    for (const OptionSpec &spec : options()) {
        QString names;
        // One letter gets one dash, a longer name two: o and output with the value name DATEI
        // become "-o, --output DATEI".
        for (const QString &name : spec.names)
            names += (names.isEmpty() ? QString() : QStringLiteral(", ")) +
                     (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        if (!spec.valueName.isEmpty())
            names += u' ' + spec.valueName;
        QStringList usedBy;
        for (const CommandSpec &command : commands()) {
            // The lookup goes from option to commands, by long name: for output it collects write,
            // report, compile and table.
            if (command.options.contains(spec.names.last()))
                usedBy.append(command.name);
        }
        QString description = spec.description;
        // Added before the indenting, so the command names end up on the last line of a
        // description that has several. Options that no command lists, help and version, get no
        // brackets.
        if (!usedBy.isEmpty())
            description += QStringLiteral(" (%1)").arg(usedBy.join(QStringLiteral(", ")));
        help += QStringLiteral("  ") + names + u'\n' + indented(description, 6);
    }
    // This part is fixed text and not drawn from the tables: a change to the settings paths, their
    // order or the JSON keys has to be made here as well.
    help += QStringLiteral(
        "\nEinstellungen: /etc/xdg/Lumaverbund/lumaverbund.conf (oder in XDG_CONFIG_DIRS), dann\n"
        "~/.config/Lumaverbund/lumaverbund.conf (oder in XDG_CONFIG_HOME), dann --settings;\n"
        "Optionen gelten vor allen. Ein Beispiel mit jedem Schlüssel liegt der Dokumentation\n"
        "bei (lumaverbund.conf.example).\n"
        "\n"
        "JSON-Schlüssel: fbnr, instkenn, abkenn, laufnr, drittmittel, Name (Texte), rtftext\n"
        "(Objekt mit text, markup, runs), Register (Liste der Zeilen), wissenschaftler (Liste von\n"
        "Zeilen zu je 4 Texten), veroeffentlichungen (Liste von Zeilen zu je 2 Texten), warnings\n"
        "(nur bei show). Bei write gilt ein fehlender Schlüssel als leer.\n");
    return help;
}

} // namespace luve::cli
