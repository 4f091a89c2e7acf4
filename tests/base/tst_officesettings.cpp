// SPDX-License-Identifier: GPL-3.0-or-later
// The office's settings: the system's file, the user's over it, the command line's over both,
// and what a wrong key or value does.

#include "base/failurecause.h"
#include "base/officesettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <unistd.h>

using namespace luve;
using namespace Qt::StringLiterals;

namespace {

// Creates missing parent folders first, so tests can name paths several levels deep. WriteOnly
// truncates, so a second call replaces the file, as exampleFile relies on. Returns false if
// opening fails or fewer bytes were written than given; empty bytes still leave an empty file. The
// QFile is closed on return, so the data is on hand for the loader.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The smallest PNG file: its signature and a header.
const QByteArray kPng =
    QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000"
                        "001f15c4890000000a49444154789c63000100000500010d0a2db4"
                        "0000000049454e44ae426082");

} // namespace

// Most tests here write settings files below m_dir, call loadOfficeSettings and compare both the
// values and the warnings, so a value that is taken but wrongly complained about fails as well.
// The slots ending in _data fill the tables for the slots of the same name. m_dir is shared by all
// tests, which is why init empties it.
class OfficeSettingsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Must stay below the "xdg" folder that init puts into XDG_CONFIG_DIRS, or the loader would
    // not find what the tests write here.
    QString systemFile() const { return m_dir.filePath(u"xdg/Lumaverbund/lumaverbund.conf"_s); }
    // Must stay below the folder init sets as XDG_CONFIG_HOME.
    QString userFile() const { return m_dir.filePath(u"home/Lumaverbund/lumaverbund.conf"_s); }

private slots:
    // Qt Test runs this before each test function and before each data row, so no row sees a file
    // left by the one before, and variables changed by a test are set again.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // This deletes the folder itself along with its contents, hence the mkpath that follows.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        // Two folders, to have an order to check: the first in the list carries more weight.
        // Pointing both variables into m_dir also keeps the settings of the machine running the
        // tests out of the results.
        qputenv("XDG_CONFIG_DIRS", m_dir.filePath(u"elsewhere"_s).toLocal8Bit() + ':' +
                                       m_dir.filePath(u"xdg"_s).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(u"home"_s).toLocal8Bit());
    }

    // The list runs from the lightest file to the heaviest. XDG_CONFIG_DIRS is "elsewhere:xdg"
    // with the heavier folder first, so it comes out reversed: xdg, elsewhere, then the user's
    // file.
    void filesInOrderOfWeight()
    {
        QCOMPARE(
            officeSettingsFiles(),
            QStringList({systemFile(), m_dir.filePath(u"elsewhere/Lumaverbund/lumaverbund.conf"_s),
                         userFile()}));
        // An empty list and a relative path both count as not set, so the standard folders
        // /etc/xdg and ~/.config take their place.
        qputenv("XDG_CONFIG_DIRS", "");
        qputenv("XDG_CONFIG_HOME", "relative/path");
        QCOMPARE(officeSettingsFiles(),
                 QStringList({u"/etc/xdg/Lumaverbund/lumaverbund.conf"_s,
                              QDir::homePath() + u"/.config/Lumaverbund/lumaverbund.conf"_s}));
    }

    // No file is written, so this checks the built-in values, and that absent system and user
    // files are no reason for a warning.
    void withoutFilesAsEver()
    {
        const Result<LoadedOfficeSettings> loaded = loadOfficeSettings();
        QVERIFY(loaded);
        QVERIFY(loaded->warnings.isEmpty());
        const OfficeSettings &s = loaded->settings;
        QCOMPARE(s.reportTitle, u"Forschungsbericht"_s);
        QVERIFY(s.universityLink.startsWith(u"https://"_s));
        QCOMPARE(s.contacts.size(), 5);
        QCOMPARE(s.fundingBodies.first(), u"Deutsche Forschungsgemeinschaft"_s);
        QVERIFY(s.universityName.isEmpty() && s.logoPath.isEmpty() && s.imprintUrl.isEmpty() &&
                s.footer.isEmpty());
    }

    // Each row: the system's, the user's and the command line's file (null: none), then the
    // title and the link that result, and a piece of the one warning (empty: none).
    void layers_data()
    {
        // The three file columns tell null from empty: a default-constructed QByteArray means that
        // layers() writes no such file.
        QTest::addColumn<QByteArray>("system");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("warning");

        // Taken from the program's defaults, so rows that leave the link alone need no change when
        // the default does.
        const QString defaultLink = officeDefaults().universityLink;
        QTest::newRow("system only")
            << "[Bericht]\nTitel=System\n[Hochschule]\nLink=https://uni.example/k"_ba
            << QByteArray() << QByteArray() << u"System"_s << u"https://uni.example/k"_s
            << QString();
        // The user's file sets only the title; the link must still come from the system's file,
        // which shows that files are merged by key and not replaced whole.
        QTest::newRow("user over system, key by key")
            << "[Bericht]\nTitel=System\n[Hochschule]\nLink=https://uni.example/k"_ba
            << "[Bericht]\nTitel=Benutzer"_ba << QByteArray() << u"Benutzer"_s
            << u"https://uni.example/k"_s << QString();
        // Also checks the tidying of blanks: those at both ends go, and the three between the
        // words become one.
        QTest::newRow("command line over both")
            << "[Bericht]\nTitel=System"_ba
            << "[Bericht]\nTitel=Benutzer"_ba
            << "[Bericht]\nTitel=  Forschungsbericht   2026 "_ba << u"Forschungsbericht 2026"_s
            << defaultLink << QString();
        // An empty value does not let the system's "System" through; it goes back to the built-in
        // title.
        QTest::newRow("empty value is the program's own")
            << "[Bericht]\nTitel=System"_ba
            << "[Bericht]\nTitel="_ba << QByteArray() << u"Forschungsbericht"_s << defaultLink
            << QString();
        // The unknown key costs only a warning; Titel in the same group is still taken.
        QTest::newRow("unknown key")
            << "[Bericht]\nTitel=System\nTitle=Report"_ba << QByteArray() << QByteArray()
            << u"System"_s << defaultLink << u"Unbekannter Schlüssel „[Bericht] Title“"_s;
        // Group and key names are case-sensitive: the value is not used, but the warning names the
        // spelling probably meant.
        QTest::newRow("key in other case")
            << QByteArray() << "[bericht]\ntitel=Klein"_ba << QByteArray() << u"Forschungsbericht"_s
            << defaultLink << u"(gemeint ist wohl „[Bericht] Titel“)"_s;
        QTest::newRow("key outside a group")
            << "Titel=Ohne"_ba << QByteArray() << QByteArray() << u"Forschungsbericht"_s
            << defaultLink << u"Unbekannter Schlüssel „Titel“"_s;
        // A rejected value leaves the one from the lighter file in force, not the default.
        QTest::newRow("link not http")
            << "[Hochschule]\nLink=https://uni.example/k"_ba
            << "[Hochschule]\nLink=ftp://uni.example/k"_ba << QByteArray() << u"Forschungsbericht"_s
            << u"https://uni.example/k"_s
            << u"[Hochschule] Link: „ftp://uni.example/k“ ist keine Adresse mit"_s;
        // The scheme is accepted here but the host is missing, which gives a different message
        // from the row above.
        QTest::newRow("link without host")
            << QByteArray() << QByteArray() << "[Hochschule]\nLink=https://"_ba
            << u"Forschungsbericht"_s << defaultLink << u"ist keine gültige Adresse"_s;
    }

    void layers()
    {
        QFETCH(QByteArray, system);
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, extra);
        QFETCH(QString, title);
        QFETCH(QString, link);
        QFETCH(QString, warning);

        if (!system.isNull())
            QVERIFY(writeFile(systemFile(), system));
        if (!user.isNull())
            QVERIFY(writeFile(userFile(), user));
        // A null path stands for no file on the command line; loading must then succeed.
        const QString extraFile = extra.isNull() ? QString() : m_dir.filePath(u"cli.conf"_s);
        if (!extra.isNull())
            QVERIFY(writeFile(extraFile, extra));

        const Result<LoadedOfficeSettings> loaded = loadOfficeSettings(extraFile);
        QVERIFY(loaded);
        QCOMPARE(loaded->settings.reportTitle, title);
        QCOMPARE(loaded->settings.universityLink, link);
        if (warning.isEmpty()) {
            QCOMPARE(loaded->warnings, QStringList());
        } else {
            // Exactly one, so a fault reported twice fails too.
            QCOMPARE(loaded->warnings.size(), 1);
            QVERIFY2(loaded->warnings.first().contains(warning),
                     qPrintable(loaded->warnings.first()));
            // The warning names the file it comes from.
            QVERIFY(loaded->warnings.first().startsWith(QDir::toNativeSeparators(m_dir.path())));
        }
    }

    void missingCommandLineFileFails()
    {
        // A good user file is present, so the failure can only come from the file named on the
        // command line; the loader must not fall back to the rest.
        QVERIFY(writeFile(userFile(), "[Bericht]\nTitel=Benutzer"_ba));
        const QString missing = m_dir.filePath(u"fehlt.conf"_s);
        const Result<LoadedOfficeSettings> loaded = loadOfficeSettings(missing);
        QVERIFY(!loaded);
        QCOMPARE(loaded.error(), u"Die Einstellungsdatei „%1“ kann nicht gelesen werden: die "
                                 "Datei existiert nicht."_s.arg(QDir::toNativeSeparators(missing)));
        // A folder is no settings file either.
        QVERIFY(!loadOfficeSettings(m_dir.path()));
    }

    void unreadableSystemFileIsAWarning()
    {
        // Root is not held back by file permissions, so the file would be read and no warning
        // would come.
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        QVERIFY(writeFile(systemFile(), "[Bericht]\nTitel=System"_ba));
        // Leaves the owner only the right to write, so the file exists but cannot be opened for
        // reading.
        QVERIFY(QFile::setPermissions(systemFile(), QFileDevice::WriteOwner));
        // Unlike a file from the command line, an unreadable system file does not make loading
        // fail: the title stays the default and a warning tells why.
        const Result<LoadedOfficeSettings> loaded = loadOfficeSettings();
        QVERIFY(loaded);
        QCOMPARE(loaded->settings.reportTitle, u"Forschungsbericht"_s);
        QCOMPARE(loaded->warnings.size(), 1);
        QVERIFY(loaded->warnings.first().contains(u"keine Berechtigung zum Lesen"_s));
    }

    void lists()
    {
        // Quotes keep the commas inside the first contact from splitting it, and the backslash
        // carries the list on to the next line, giving two entries. The footer's unquoted comma
        // must not cut it, and the quoted semicolon must not end the address.
        QVERIFY(writeFile(
            userFile(), "[Info]\n"
                        "Kontakte=\"Frau Dr. A. Berg, Tel.: 12-34, EMail: berg@uni.example\", \\\n"
                        "    (Fragen zum Inhalt)\n"
                        "[Drittmittelgeber]\n"
                        "Liste=DFG\n"
                        "[Bericht]\n"
                        "Fusszeile=© Universität Talbrunn, Präsidium\n"
                        "Impressum=\"https://uni.example/impressum;jsessionid=1\"\n"_ba));
        const Result<LoadedOfficeSettings> loaded = loadOfficeSettings();
        QVERIFY(loaded);
        QCOMPARE(loaded->warnings, QStringList());
        QCOMPARE(loaded->settings.contacts,
                 QStringList({u"Frau Dr. A. Berg, Tel.: 12-34, EMail: berg@uni.example"_s,
                              u"(Fragen zum Inhalt)"_s}));
        // A list in the file replaces the built-in one rather than adding to it, and a single
        // entry without a comma is still a list.
        QCOMPARE(loaded->settings.fundingBodies, QStringList{u"DFG"_s});
        QCOMPARE(loaded->settings.footer, u"© Universität Talbrunn, Präsidium"_s);
        QCOMPARE(loaded->settings.imprintUrl, u"https://uni.example/impressum;jsessionid=1"_s);
    }

    void logo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("warning");
        QTest::newRow("png") << u"logo.png"_s << kPng << QString();
        QTest::newRow("svg")
            << u"logo.svg"_s
            << "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
               "width=\"1\" height=\"1\"/>\n"_ba
            << QString();
        // The bytes decide, not the file name's ending.
        QTest::newRow("gif named png")
            << u"logo.png"_s << "GIF89a\x01\x00\x01\x00"_ba << u"ist kein PNG- oder SVG-Bild"_s;
        // Null bytes: logo() writes no picture, so the settings name a file that isn't there.
        QTest::newRow("missing") << u"logo.png"_s << QByteArray() << u"existiert nicht"_s;
    }

    void logo()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, warning);
        // A relative path counts from the settings file's folder.
        const QString logo = QFileInfo(userFile()).absolutePath() + u"/bilder/"_s + name;
        if (!bytes.isNull())
            QVERIFY(writeFile(logo, bytes));
        QVERIFY(writeFile(userFile(), "[Bericht]\nLogo=bilder/"_ba + name.toUtf8()));
        const Result<LoadedOfficeSettings> loaded = loadOfficeSettings();
        QVERIFY(loaded);
        if (warning.isEmpty()) {
            QCOMPARE(loaded->warnings, QStringList());
            // The relative "bilder/logo.png" must come back as a full path.
            QCOMPARE(loaded->settings.logoPath, logo);
        } else {
            QCOMPARE(loaded->warnings.size(), 1);
            QVERIFY2(loaded->warnings.first().contains(u"[Bericht] Logo: "_s + u"die Datei"_s),
                     qPrintable(loaded->warnings.first()));
            QVERIFY2(loaded->warnings.first().contains(warning),
                     qPrintable(loaded->warnings.first()));
            // A refused logo leaves the path empty, so the bad path isn't passed on beside its
            // warning.
            QVERIFY(loaded->settings.logoPath.isEmpty());
        }
    }

    void everyKeyReadable()
    {
        // Each key of the table takes a value; none of them is unknown to the reader.
        QByteArray text;
        QString group;
        // Keys have the form "Group/Key": "Bericht/Titel" gives the header [Bericht], written only
        // when the group changes, and the line "Titel=".
        for (const QString &key : officeSettingsKeys()) {
            const QString keyGroup = key.section(u'/', 0, 0);
            if (keyGroup != group)
                text += "[" + keyGroup.toUtf8() + "]\n";
            group = keyGroup;
            // Left empty because an empty value means the default, so no key can be refused for
            // its content, only for its name.
            text += key.section(u'/', 1).toUtf8() + "=\n";
        }
        QVERIFY(writeFile(userFile(), text));
        const Result<LoadedOfficeSettings> loaded = loadOfficeSettings();
        QVERIFY(loaded);
        QCOMPARE(loaded->warnings, QStringList());
        // Has to be raised with each new key.
        QCOMPARE(officeSettingsKeys().size(), 11);
    }

    // The package's example names every key, commented out: as shipped it changes nothing,
    // and with the keys taken in it is read without a complaint.
    void exampleFile()
    {
        QFile example(QStringLiteral(LUVE_SOURCE_DIR "/packaging/lumaverbund.conf.example"));
        QVERIFY(example.open(QIODevice::ReadOnly));
        const QByteArray shipped = example.readAll();
        // First pass: the example exactly as shipped, with its keys still commented out.
        QVERIFY(writeFile(userFile(), shipped));
        Result<LoadedOfficeSettings> loaded = loadOfficeSettings();
        QVERIFY(loaded);
        QCOMPARE(loaded->warnings, QStringList());
        QCOMPARE(loaded->settings.contacts, officeDefaults().contacts);
        QCOMPARE(loaded->settings.reportTitle, officeDefaults().reportTitle);

        QByteArray taken;
        // Matches a commented-out key (";Titel=…") or a continuation line, a semicolon followed by
        // four blanks. Prose after "; " has a single blank and stays a comment.
        static const QRegularExpression keyLine(u"^;([A-Za-z]+=|    )"_s);
        for (const QByteArray &line : shipped.split('\n')) {
            const QString text = QString::fromUtf8(line);
            // Dropping the first character removes just the semicolon; other lines are kept as
            // they are.
            taken += (keyLine.match(text).hasMatch() ? line.mid(1) : line) + '\n';
        }
        QVERIFY(writeFile(userFile(), taken));
        // The example's logo is looked for beside the settings file; without this picture there
        // would be a warning.
        QVERIFY(writeFile(QFileInfo(userFile()).absolutePath() + u"/logo.svg"_s,
                          "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"_ba));
        // Read with plain QSettings to get the names actually present. Comparing them with the
        // full list catches a key missing from the example as well as one the program doesn't
        // know. Both are sorted, as their order doesn't matter.
        QStringList keys = QSettings(userFile(), QSettings::IniFormat).allKeys();
        QStringList expected = officeSettingsKeys();
        keys.sort();
        expected.sort();
        QCOMPARE(keys, expected);
        loaded = loadOfficeSettings();
        QVERIFY(loaded);
        QCOMPARE(loaded->warnings, QStringList());
        const OfficeSettings &s = loaded->settings;
        // The example spells out the default contacts, so taking them in must change nothing; the
        // two have to be kept in step.
        QCOMPARE(s.contacts, officeDefaults().contacts);
        QCOMPARE(s.fundingBodies.size(), 6);
        QCOMPARE(s.reportSubtitle, u"Universität Talbrunn, Berichtsjahr 2026"_s);
        QCOMPARE(s.footer, u"© 2026 Universität Talbrunn, Dezernat Forschung"_s);
        QVERIFY(s.logoPath.endsWith(u"/logo.svg"_s));
        QVERIFY(!s.accessibilityUrl.isEmpty());
    }

    void failureCauses_data()
    {
        QTest::addColumn<int>("error");
        // FileAccess travels through the table as an int and is cast back in failureCauses().
        QTest::addColumn<int>("access");
        QTest::addColumn<QString>("cause");
        const int read = int(FileAccess::Read);
        const int write = int(FileAccess::Write);
        QTest::newRow("no such file") << ENOENT << read << u"die Datei existiert nicht"_s;
        // The same error number as the row above, but when writing it is the folder that is
        // missing, since the file itself would be created.
        QTest::newRow("no such folder") << ENOENT << write << u"der Ordner existiert nicht"_s;
        QTest::newRow("read permission") << EACCES << read << u"keine Berechtigung zum Lesen"_s;
        QTest::newRow("write permission")
            << EACCES << write << u"keine Berechtigung zum Schreiben"_s;
        QTest::newRow("no space") << ENOSPC << write << u"kein Platz mehr auf dem Datenträger"_s;
        QTest::newRow("read-only") << EROFS << write << u"der Datenträger ist schreibgeschützt"_s;
        QTest::newRow("is a directory") << EISDIR << read << u"dort steht ein Ordner"_s;
        QTest::newRow("not a directory")
            << ENOTDIR << read << u"ein Teil des Pfades ist kein Ordner"_s;
        // EXDEV stands for the errors without a text of their own, which are told by number.
        QTest::newRow("anything else")
            << EXDEV << write << u"Fehler Nr. %1 des Betriebssystems"_s.arg(EXDEV);
    }

    void failureCauses()
    {
        QFETCH(int, error);
        QFETCH(int, access);
        QFETCH(QString, cause);
        QCOMPARE(failureCause(error, FileAccess(access)), cause);
    }

    void failureCauseOfAFile()
    {
        // The folder is missing too, but for a file opened to read the cause is still told as the
        // missing file.
        QFile missing(m_dir.filePath(u"fehlt/datei.txt"_s));
        QVERIFY(!missing.open(QIODevice::ReadOnly));
        QCOMPARE(failureCause(missing), u"die Datei existiert nicht"_s);
        // Qt opens a folder and refuses it itself.
        QFile folder(m_dir.path());
        QVERIFY(!folder.open(QIODevice::ReadOnly));
        QCOMPARE(failureCause(folder), u"dort steht ein Ordner"_s);
        // An ordinary file, used as if it were a folder by the path below it.
        QVERIFY(writeFile(m_dir.filePath(u"datei"_s), "x"));
        QFile below(m_dir.filePath(u"datei/unter"_s));
        QVERIFY(!below.open(QIODevice::ReadOnly));
        QCOMPARE(failureCause(below), u"ein Teil des Pfades ist kein Ordner"_s);
    }
};

// Runs without a GUI application, so no display is needed. The moc file has to be included because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(OfficeSettingsTest)
#include "tst_officesettings.moc"
