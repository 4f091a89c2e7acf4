// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/officesettings.h"

#include "base/failurecause.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSettings>
#include <QUrl>

#include <algorithm>
#include <cerrno>

namespace luve {

namespace {

// Builds the office's settings in layers: officeDefaults(), then the existing files of
// officeSettingsFiles(), then the extra file, each layer replacing just the keys it holds. The
// table kKeys ties a key to a member of OfficeSettings and to a Kind, which decides how
// readOfficeSettingsFile() parses and checks the value. An unknown key or a bad value costs a
// warning and leaves what earlier layers set, while an extra file that can't be read ends the load
// with an error.
enum class Kind {
    Text, // one line of text
    Url,  // an http or https address
    Logo, // a readable PNG or SVG file
    List, // lines of text
};

// One row of kKeys. A Kind::List row sets list, the other kinds set text; the reader follows the
// pointer its kind calls for without a null test, so a new row must keep to this.
struct Key
{
    const char *group;
    const char *name;
    Kind kind;
    QString OfficeSettings::*text = nullptr;
    QStringList OfficeSettings::*list = nullptr;
};

// Every key of lumaverbund.conf. The package's example file names each of them.
const Key kKeys[] = {
    {"Hochschule", "Name", Kind::Text, &OfficeSettings::universityName},
    {"Hochschule", "Link", Kind::Url, &OfficeSettings::universityLink},
    {"Info", "Kontakte", Kind::List, nullptr, &OfficeSettings::contacts},
    {"Drittmittelgeber", "Liste", Kind::List, nullptr, &OfficeSettings::fundingBodies},
    {"Bericht", "Titel", Kind::Text, &OfficeSettings::reportTitle},
    {"Bericht", "Untertitel", Kind::Text, &OfficeSettings::reportSubtitle},
    {"Bericht", "Logo", Kind::Logo, &OfficeSettings::logoPath},
    {"Bericht", "Impressum", Kind::Url, &OfficeSettings::imprintUrl},
    {"Bericht", "Datenschutz", Kind::Url, &OfficeSettings::privacyUrl},
    {"Bericht", "Barrierefreiheit", Kind::Url, &OfficeSettings::accessibilityUrl},
    {"Bericht", "Fusszeile", Kind::Text, &OfficeSettings::footer},
};

// Gives "Bericht/Logo", the form in which QSettings lists its keys, so that the two can be
// compared directly.
QString keyPath(const Key &key)
{
    return QLatin1StringView(key.group) + u'/' + QLatin1StringView(key.name);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// "[Bericht] Logo", as the file writes the key.
QString shownKey(const QString &path)
{
    // QSettings gives a key outside any group without a slash; it is shown as it is.
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return path;
    return u'[' + path.left(slash) + QStringLiteral("] ") + path.mid(slash + 1);
}

// QSettings makes a string list only of a line with an unquoted comma; a single item arrives as a
// plain string and becomes a list of one. Blank items are dropped, so the result may be empty.
QStringList listItems(const QVariant &value)
{
    QStringList items;
    const QStringList raw = value.typeId() == QMetaType::QStringList
                                ? value.toStringList()
                                : QStringList{value.toString()};
    for (const QString &item : raw) {
        const QString line = item.simplified();
        if (!line.isEmpty())
            items.append(line);
    }
    return items;
}

// QSettings reads an unquoted comma as a list separator; a text is the parts as written.
QString textValue(const QVariant &value)
{
    // The unquoted text Forschung,Lehre arrives as two parts and becomes "Forschung, Lehre".
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", ")).simplified();
    return value.toString().simplified();
}

// Empty when the address will do, else why not.
QString urlProblem(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("„%1“ ist keine gültige Adresse").arg(text);
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))
        return QStringLiteral("„%1“ ist keine Adresse mit http:// oder https://").arg(text);
    return QString();
}

// Empty when path is a PNG or SVG file that can be read, else why not.
QString logoProblem(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("die Datei „%1“ existiert nicht").arg(shown(path));
    QFile file(path);
    // A folder is refused without being opened; failureCause() recognises it by its name and needs
    // no errno for it.
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("die Datei „%1“ kann nicht gelesen werden: %2")
            .arg(shown(path), failureCause(file));
    // Judged by the content, so the file's extension doesn't matter.
    const QMimeType type = QMimeDatabase().mimeTypeForData(&file);
    if (!type.inherits(QStringLiteral("image/png")) &&
        !type.inherits(QStringLiteral("image/svg+xml")))
        return QStringLiteral("die Datei „%1“ ist kein PNG- oder SVG-Bild").arg(shown(path));
    return QString();
}

QString configHome()
{
    const QString set = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules have relative paths ignored, here and in configDirs().
    if (!set.isEmpty() && QDir::isAbsolutePath(set))
        return set;
    return QDir::homePath() + QStringLiteral("/.config");
}

QStringList configDirs()
{
    QStringList dirs;
    for (const QString &dir :
         qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            dirs.append(dir);
    }
    // Also reached when the variable is set but holds relative paths only.
    if (dirs.isEmpty())
        dirs.append(QStringLiteral("/etc/xdg"));
    return dirs;
}

// Begins with a slash because it is appended to a folder; cleanPath() merges a double one.
const QString kRelativePath = QStringLiteral("/Lumaverbund/lumaverbund.conf");

} // namespace

// The bottom layer, and also what an empty value in a file goes back to. Members not set here stay
// empty.
OfficeSettings officeDefaults()
{
    OfficeSettings settings;
    settings.universityLink =
        QStringLiteral("https://www.uni-talbrunn.de/forschungsbericht/kennungen.html");
    settings.contacts = {
        QStringLiteral("Frau Dr. M. Brenner, Tel.: 83-2417, EMail: brenner@uni-talbrunn.de"),
        QStringLiteral("Herr K. Albers, Tel.: 83-4711, EMail: albers@uni-talbrunn.de"),
        QStringLiteral("(Fragen zum Ablauf oder Inhalt)"),
        QStringLiteral("Herr T. Lindner, Tel.: 83-3090, EMail: lindner@uni-talbrunn.de"),
        QStringLiteral("(technische Fragen)"),
    };
    settings.fundingBodies = {
        QStringLiteral("Deutsche Forschungsgemeinschaft"),
        QStringLiteral("Volkswagen-Stiftung"),
        QStringLiteral("Alexander von Humboldt-Stiftung"),
        QStringLiteral("Gesellschaft zur Förderung der Talbrunner-Universität"),
        QStringLiteral("Ministerium für Wissenschaft und Forschung des Landes "
                       "Nordrhein-Westfalen"),
        QStringLiteral("Bundesminister für Bildung, Forschung und Technologie"),
        QStringLiteral("Bundesminister für Forschung und Technologie"),
        QStringLiteral("NATO"),
        QStringLiteral("Fonds der Chemischen Industrie"),
        QStringLiteral("Alfried Krupp von Bohlen und Halbach-Stiftung"),
        QStringLiteral("BASF AG"),
        QStringLiteral("Bayer AG"),
        QStringLiteral("Hoechst AG"),
        QStringLiteral("Henkel KGaA"),
        QStringLiteral("Industrie"),
    };
    settings.reportTitle = QStringLiteral("Forschungsbericht");
    return settings;
}

QStringList officeSettingsKeys()
{
    QStringList keys;
    for (const Key &key : kKeys)
        keys.append(keyPath(key));
    return keys;
}

QStringList officeSettingsFiles()
{
    QStringList files;
    QStringList dirs = configDirs();
    std::reverse(dirs.begin(), dirs.end()); // the first folder is the most important
    for (const QString &dir : std::as_const(dirs))
        files.append(QDir::cleanPath(dir + kRelativePath));
    files.append(QDir::cleanPath(configHome() + kRelativePath));
    // A folder named by both variables would otherwise be read twice and its warnings repeated.
    files.removeDuplicates();
    return files;
}

// Changes settings in place and leaves alone the members whose keys the file lacks, which is what
// makes the layers work. The error return comes before the first change, so a file that can't be
// read leaves settings as they were.
Result<void> readOfficeSettingsFile(const QString &path, OfficeSettings &settings,
                                    QStringList &warnings)
{
    {
        // QSettings reads a file it can't open as an empty one; the reason is wanted.
        QFile file(path);
        if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
            return Error{QStringLiteral("Die Einstellungsdatei „%1“ kann nicht gelesen werden: %2.")
                             .arg(shown(path), failureCause(file))};
        }
    }
    const QSettings file(path, QSettings::IniFormat);
    const auto warn = [&](const QString &message) {
        warnings.append(QStringLiteral("%1: %2").arg(shown(path), message));
    };
    // Not fatal: the keys QSettings could make out are still used.
    if (file.status() == QSettings::FormatError)
        warn(QStringLiteral("Die Datei ist keine gültige INI-Datei; gelesen wird, was sich lesen "
                            "lässt."));

    // An empty value goes back to these, not to the layer before: a user's file can so undo what a
    // system file set.
    const OfficeSettings defaults = officeDefaults();
    const QString folder = QFileInfo(path).absolutePath();
    for (const QString &name : file.allKeys()) {
        const Key *key = std::find_if(std::begin(kKeys), std::end(kKeys),
                                      [&name](const Key &k) { return keyPath(k) == name; });
        if (key == std::end(kKeys)) {
            // A key written in other case is the likeliest slip; QSettings keys are exact.
            QString meant;
            for (const Key &k : kKeys) {
                // A key written as bericht/logo matches here, and the warning suggests "[Bericht]
                // Logo".
                if (keyPath(k).compare(name, Qt::CaseInsensitive) == 0)
                    meant = QStringLiteral(" (gemeint ist wohl „%1“)").arg(shownKey(keyPath(k)));
            }
            warn(QStringLiteral("Unbekannter Schlüssel „%1“%2; er wird übergangen.")
                     .arg(shownKey(name), meant));
            continue;
        }
        const QVariant value = file.value(name);
        if (key->kind == Kind::List) {
            const QStringList items = listItems(value);
            settings.*(key->list) = items.isEmpty() ? defaults.*(key->list) : items;
            continue;
        }
        QString text = textValue(value);
        if (text.isEmpty()) {
            // Skips the checks below, which would reject an empty text. For the logo, whose
            // default is empty, this takes away one set by an earlier file.
            settings.*(key->text) = defaults.*(key->text);
            continue;
        }
        QString problem;
        if (key->kind == Kind::Url) {
            problem = urlProblem(text);
        } else if (key->kind == Kind::Logo) {
            // logo.png named in /etc/xdg/Lumaverbund/lumaverbund.conf becomes
            // /etc/xdg/Lumaverbund/logo.png; an absolute path stays as it is. The full path is
            // stored, so later use doesn't depend on the working folder.
            text = QDir::cleanPath(QDir(folder).absoluteFilePath(text));
            problem = logoProblem(text);
        }
        if (!problem.isEmpty()) {
            warn(QStringLiteral("%1: %2; der Wert wird übergangen.").arg(shownKey(name), problem));
            // Leaves before the assignment, so the value of an earlier layer stays in force.
            continue;
        }
        settings.*(key->text) = text;
    }
    return {};
}

Result<LoadedOfficeSettings> loadOfficeSettings(const QString &extraFile)
{
    LoadedOfficeSettings loaded{officeDefaults(), {}};
    for (const QString &path : officeSettingsFiles()) {
        // Having no file in one of these places is normal and gives no warning.
        if (!QFileInfo::exists(path))
            continue;
        if (Result<void> read = readOfficeSettingsFile(path, loaded.settings, loaded.warnings);
            !read)
            loaded.warnings.append(read.error() + QStringLiteral(" Sie wird übergangen."));
    }
    if (!extraFile.isEmpty()) {
        // No test for existence here: a file asked for by name must be there, so a missing one is
        // an error too.
        if (Result<void> read = readOfficeSettingsFile(extraFile, loaded.settings, loaded.warnings);
            !read)
            return Error{read.error()};
    }
    return loaded;
}

} // namespace luve
