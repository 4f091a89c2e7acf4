// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile and damaged input: it opens, in linear time and bounded memory, and what opens can be
// saved again. Inputs are ten megabytes, so an implementation that is quadratic anywhere runs
// into the test's timeout instead of finishing.

#include "peakmemory.h"

#include "markup/export.h"
#include "markup/import.h"
#include "projectfile/cp1252.h"
#include "projectfile/reader.h"
#include "projectfile/writer.h"

#include <QDir>
#include <QLocale>
#include <QTest>

#include <functional>

using namespace luve;

namespace {

constexpr qsizetype kTenMegabytes = 10 * 1024 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Opening holds the file's bytes, its text and the description at once: about eight bytes per
// input byte. A model that keeps a record per character needs several times that.
// (AddressSanitizer's redzones and quarantine make the figure meaningless there.)
constexpr qint64 kPeakBytesPerInputByte = 24;

QByteArray repeated(QByteArrayView unit, qsizetype totalSize)
{
    QByteArray out;
    out.reserve(totalSize + unit.size());
    while (out.size() + unit.size() <= totalSize)
        out.append(unit);
    return out;
}

QString repeated(QStringView unit, qsizetype totalSize)
{
    QString out;
    out.reserve(totalSize + unit.size());
    while (out.size() + unit.size() <= totalSize)
        out.append(unit);
    return out;
}

// The memory bound of one operation, measured in a child process that runs it (the test then
// runs it again for its result). Under AddressSanitizer there is no figure, and the row says so
// by skipping after its other checks.
struct PeakCheck
{
    bool measured = false;
    bool withinBound = false;
    QString message;
};

PeakCheck checkPeak(qsizetype inputBytes, const std::function<void()> &operation)
{
    if (kSanitized)
        return {false, true,
                QStringLiteral("memory bound not measured: AddressSanitizer's redzones and "
                               "quarantine make the peak meaningless")};
    const peakmemory::Growth growth = peakmemory::peakGrowthInChild(operation);
    if (!growth.bytes)
        return {false, false, QStringLiteral("memory bound not measured: ") + growth.failure};
    const qint64 bound = kPeakBytesPerInputByte * inputBytes + 16 * 1024 * 1024;
    return {true, *growth.bytes <= bound,
            QStringLiteral("peak grew by %1 bytes for %2 input bytes (bound %3)")
                .arg(*growth.bytes)
                .arg(inputBytes)
                .arg(bound)};
}

QByteArray fixtureBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class tst_Adversarial : public QObject
{
    Q_OBJECT

private slots:
    void projectFile_data();
    void projectFile();
    void markupImport_data();
    void markupImport();
    void wrapBreaksOnOneLongLine();
    void damagedFiles_data();
    void damagedFiles();
};

void tst_Adversarial::projectFile_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArray>("unit"); // repeated to ten megabytes
    QTest::addColumn<QByteArray>("suffix");
    QTest::addColumn<QString>("field");         // the field that must receive the run, or empty
    QTest::addColumn<qsizetype>("fieldLength"); // of that field after opening
    QTest::addColumn<int>("warnings");

    const QByteArray none;
    const qsizetype n = kTenMegabytes;
    // Between elements everything is dropped: the entry stays empty.
    QTest::newRow("'<' outside") << none << QByteArray("<") << none << QString() << qsizetype(0)
                                 << 0;
    QTest::newRow("'&' outside") << none << QByteArray("&") << none << QString() << qsizetype(0)
                                 << 0;
    QTest::newRow("\"<a\" outside")
        << none << QByteArray("<a") << none << QString() << qsizetype(0) << 0;
    QTest::newRow("\"&alpha\" outside")
        << none << QByteArray("&alpha") << none << QString() << qsizetype(0) << 0;
    QTest::newRow("NUL bytes") << none << QByteArray(1, '\0') << none << QString() << qsizetype(0)
                               << 0;
    QTest::newRow("CR only") << none << QByteArray("\r") << none << QString() << qsizetype(0) << 0;
    QTest::newRow("0x1A first") << QByteArray("\x1A<PRO>x</PRO>") << QByteArray("<PRO>") << none
                                << QStringLiteral("Name") << qsizetype(0) << 0;

    // Inside an element every one of them is content; each '<' ends the tag before it.
    QTest::newRow("'<' in the description")
        << QByteArray("<INH>") << QByteArray("<") << QByteArray("</INH>")
        << QStringLiteral("rtftext") << n + 1 << 0;
    QTest::newRow("'&' in the description")
        << QByteArray("<INH>") << QByteArray("&") << QByteArray("</INH>")
        << QStringLiteral("rtftext") << n + 1 << 0;
    QTest::newRow("\"<a\" in the description")
        << QByteArray("<INH>") << QByteArray("<a") << QByteArray("</INH>")
        << QStringLiteral("rtftext") << n + 1 << 0;
    QTest::newRow("\"&alpha\" in the description")
        << QByteArray("<INH>") << QByteArray("&alpha") << QByteArray("</INH>")
        << QStringLiteral("rtftext") << (n / 6) * 6 + 1 << 0;
    QTest::newRow("NUL bytes in the description")
        << QByteArray("<INH>") << QByteArray(1, '\0') << QByteArray("</INH>")
        << QStringLiteral("rtftext") << n + 1 << 0;
    QTest::newRow("'<' in the project name")
        << QByteArray("<PRO>") << QByteArray("<") << QByteArray("</PRO>") << QStringLiteral("Name")
        << n << 0;
    QTest::newRow("one long line in the project name")
        << QByteArray("<PRO>") << QByteArray("x") << QByteArray("</PRO><ENDE>")
        << QStringLiteral("Name") << n << 0;
    QTest::newRow("NUL bytes in the project name")
        << QByteArray("<PRO>") << QByteArray(1, '\0') << QByteArray("</PRO>")
        << QStringLiteral("Name") << qsizetype(0) << 0;
    QTest::newRow("LF only in the project name")
        << QByteArray("<PRO>") << QByteArray("a\n") << QByteArray("</PRO>")
        << QStringLiteral("Name") << n / 2 << 0;
    // A name that never closes takes the rest of the file and is dropped, with a warning.
    QTest::newRow("one long line, never closed")
        << QByteArray("<FB>12</FB><PRO>") << QByteArray("x") << none << QStringLiteral("fbnr")
        << qsizetype(2) << 1;
    QTest::newRow("many short elements")
        << none << QByteArray("<SR>k</SR>\r\n") << none << QStringLiteral("Register")
        << n / qsizetype(sizeof("<SR>k</SR>\r\n") - 1) << 0;
    QTest::newRow("many scientist groups")
        << none << QByteArray("<BWT>T</BWT><BWN>N</BWN>\r\n") << none
        << QStringLiteral("wissenschaftler")
        << n / qsizetype(sizeof("<BWT>T</BWT><BWN>N</BWN>\r\n") - 1) + 4 << 0;
}

void tst_Adversarial::projectFile()
{
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, unit);
    QFETCH(QByteArray, suffix);
    QFETCH(QString, field);
    QFETCH(qsizetype, fieldLength);
    QFETCH(int, warnings);

    const QByteArray bytes = prefix + repeated(unit, kTenMegabytes) + suffix;
    const PeakCheck peak = checkPeak(bytes.size(), [&bytes] { parseProjectFile(bytes); });
    QVERIFY2(peak.withinBound, qPrintable(peak.message));
    const OpenedFile opened = parseProjectFile(bytes);
    const ProjectRecord &r = opened.record;

    QCOMPARE(opened.warnings.size(), warnings);
    if (field.isEmpty())
        QVERIFY(!enthaeltDaten(r));
    else if (field == u"Name")
        QCOMPARE(r.Name.size(), fieldLength);
    else if (field == u"fbnr")
        QCOMPARE(r.fbnr.size(), fieldLength);
    else if (field == u"rtftext")
        QCOMPARE(r.rtftext.length(), fieldLength);
    else if (field == u"Register")
        QCOMPARE(r.Register.size(), fieldLength);
    else if (field == u"wissenschaftler")
        QCOMPARE(qsizetype(r.wissenschaftler.rowCount()), fieldLength);

    // Whatever opened can be saved again.
    const Result<QByteArray> saved =
        projectFileBytes(r, QDateTime(QDate(2004, 12, 13), QTime(9, 5, 7)),
                         QLocale(QLocale::German, QLocale::Germany));
    QVERIFY2(saved.ok(), saved.ok() ? "" : qPrintable(saved.error()));
    if (!peak.measured)
        QSKIP(qPrintable(peak.message));
}

void tst_Adversarial::markupImport_data()
{
    QTest::addColumn<QString>("unit"); // repeated to ten megabytes (or as given)
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<qsizetype>("length"); // of the description, final CR included

    const qsizetype n = kTenMegabytes;
    QTest::newRow("'<'") << QStringLiteral("<") << n << n + 1;
    QTest::newRow("'&'") << QStringLiteral("&") << n << n + 1;
    QTest::newRow("\"<a\"") << QStringLiteral("<a") << n << n + 1;
    QTest::newRow("\"&alpha\"") << QStringLiteral("&alpha") << n << (n / 6) * 6 + 1;
    QTest::newRow("\"&alpha;\"") << QStringLiteral("&alpha;") << n << n / 7 + 1;
    QTest::newRow("'>' and ';'") << QStringLiteral(">;") << n << n + 1;
    QTest::newRow("NUL") << QString(1, QChar(u'\0')) << n << n + 1;
    QTest::newRow("line breaks") << QStringLiteral("\r\n") << n << n + 1;
    QTest::newRow("one long line") << QStringLiteral("x") << n << n + 1;
    QTest::newRow("tags without text")
        << QStringLiteral("<b><i><sup></sub></i></b>") << n << qsizetype(1);
    QTest::newRow("a tag that never ends") << QStringLiteral("<sup") << n << n + 1;
    // Each character in its own run: the model's worst case, at a size it can still hold.
    QTest::newRow("a format change at every character")
        << QStringLiteral("<b>x</b>y") << n / 10 << n / 10 / 9 * 2 + 1;
}

void tst_Adversarial::markupImport()
{
    QFETCH(QString, unit);
    QFETCH(qsizetype, size);
    QFETCH(qsizetype, length);

    const QString markup = repeated(unit, size);
    const PeakCheck peak = checkPeak(markup.size(), [&markup] { html2rtf(markup); });
    QVERIFY2(peak.withinBound, qPrintable(peak.message));
    const Description description = html2rtf(markup);
    QCOMPARE(description.length(), length);
    QVERIFY(description.plainText().endsWith(u'\r'));
    if (!peak.measured)
        QSKIP(qPrintable(peak.message));
}

// Ten megabytes of words on one line: the export breaks it every 80-odd characters, and the
// import must recognise every one of those breaks and take it out again.
void tst_Adversarial::wrapBreaksOnOneLongLine()
{
    const QString text = repeated(u"Wort ", kTenMegabytes);
    const QString markup = rtf2html(Description::plain(text));
    QVERIFY(markup.count(u'\n') > kTenMegabytes / 100);
    QCOMPARE(html2rtf(markup).plainText(), text + u'\r');
}

// Damaged files kept from fuzzing and from the field: each opens, can be saved again, and
// the same bytes taken as a description's markup open and save too.
void tst_Adversarial::damagedFiles_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(LUVE_FIXTURES "/robustness"));
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
}

void tst_Adversarial::damagedFiles()
{
    QFETCH(QString, path);
    const QByteArray bytes = fixtureBytes(path);
    const QDateTime moment(QDate(2004, 12, 13), QTime(0, 0));
    const QLocale german(QLocale::German, QLocale::Germany);

    const OpenedFile opened = parseProjectFile(bytes);
    const Result<QByteArray> saved = projectFileBytes(opened.record, moment, german);
    QVERIFY2(saved.ok(), saved.ok() ? "" : qPrintable(saved.error()));
    const Result<QByteArray> savedAgain =
        projectFileBytes(parseProjectFile(saved.value()).record, moment, german);
    QVERIFY2(savedAgain.ok(), savedAgain.ok() ? "" : qPrintable(savedAgain.error()));

    const QString markup = cp1252::decode(bytes);
    const Description description = html2rtf(markup);
    QCOMPARE(description.isEmpty(), markup.isEmpty());
    QVERIFY(cp1252::firstUnencodable(rtf2html(description)) < 0);
}

QTEST_GUILESS_MAIN(tst_Adversarial)
#include "tst_adversarial.moc"
