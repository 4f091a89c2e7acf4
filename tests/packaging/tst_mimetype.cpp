// SPDX-License-Identifier: GPL-3.0-or-later
// The project file's own MIME type, as the desktop sees it once the package is installed:
// project files are found by their name and by their first line; other text stays plain text.

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestMimeType : public QObject
{
    Q_OBJECT

    QTemporaryDir m_data;

    QByteArray fixture(const char *name)
    {
        QFile file(QStringLiteral(LUVE_FIXTURES "/projectfile/") + QLatin1StringView(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    // The database as an installed package leaves it: the system's types and the package's XML
    // compiled together by update-mime-database, as dpkg's trigger does.
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        const QString packages = m_data.filePath(u"mime/packages"_s);
        QVERIFY(QDir().mkpath(packages));
        QVERIFY(QFile::copy(QStringLiteral(LUVE_MIME_XML), packages + u"/lumaverbund.xml"_s));
        QVERIFY2(QFile::copy(u"/usr/share/mime/packages/freedesktop.org.xml"_s,
                             packages + u"/freedesktop.org.xml"_s),
                 "no /usr/share/mime/packages/freedesktop.org.xml (package shared-mime-info)");
        QProcess update;
        update.setProcessChannelMode(QProcess::ForwardedChannels);
        update.start(u"update-mime-database"_s, {m_data.filePath(u"mime"_s)});
        QVERIFY2(update.waitForFinished(60000), "update-mime-database did not run");
        QCOMPARE(update.exitStatus(), QProcess::NormalExit);
        QCOMPARE(update.exitCode(), 0);
        // Before the database's first use, which fixes the folders it reads.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_data.path()));
        const QMimeType type = QMimeDatabase().mimeTypeForName(u"application/x-lumaverbund"_s);
        QVERIFY2(type.isValid(), "the package's MIME type is not known");
        QVERIFY(type.inherits(u"text/plain"_s)); // text editors still open it
    }

    // The name "Lu" + codes + ".txt" outweighs "*.txt" of plain text for desktops that weigh
    // globs by their weight (GLib's does; Qt 6.4's own database looks at such globs only when
    // no extension matched, so it is read from the compiled list here).
    void glob()
    {
        QFile globs(m_data.filePath(u"mime/globs2"_s));
        QVERIFY(globs.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = globs.readAll().split('\n');
        QVERIFY(lines.contains("60:application/x-lumaverbund:Lu*.txt:cs"));
        QVERIFY(lines.contains("50:text/plain:*.txt"));
    }

    void byContent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        QTest::newRow("written by the program")
            << fixture("full.txt") << u"application/x-lumaverbund"_s;
        QTest::newRow("empty entry") << fixture("empty.txt") << u"application/x-lumaverbund"_s;
        QTest::newRow("other text") << "Einkaufen: Milch, Brot\r\n"_ba << u"text/plain"_s;
        QTest::newRow("the words later in the file")
            << "Notiz\r\n<!--- Erstellt mit LuVe"_ba << u"text/plain"_s;
    }

    // A project file found by its first line, which outweighs HTML's "<!--".
    void byContent()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(QMimeDatabase().mimeTypeForData(bytes).name(), type);
    }
};

QTEST_GUILESS_MAIN(TestMimeType)
#include "tst_mimetype.moc"
