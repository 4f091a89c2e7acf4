// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup/descriptionstream.h"
#include "markuptest.h"

#include <QTest>

using namespace luve;
using namespace Qt::StringLiterals;

class TestDescriptionStream : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<Description>("description");
        QTest::newRow("empty") << Description();
        QTest::newRow("every attribute") << desc({{u"fett"_s, fmt("bius")},
                                                  {u"hoch"_s, fmt("^")},
                                                  {u"tief"_s, fmt("_k")},
                                                  {u"blau"_s, fmt("~A")},
                                                  {u"abg\r\n"_s, fmt("G")},
                                                  {u"ÄÖÜ €\r"_s, fmt("T")}});
    }

    void roundTrip()
    {
        QFETCH(Description, description);
        const std::optional<Description> back =
            descriptionFromBytes(descriptionToBytes(description));
        QVERIFY(back);
        QCOMPARE(*back, description);
    }

    // Bytes from elsewhere (another version of the program, a clipboard cut short) are not a
    // description: the paste falls back to the HTML or the plain text beside them.
    void foreignBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = descriptionToBytes(desc({{u"Text"_s, fmt("b")}}));
        QByteArray otherVersion = good;
        otherVersion[3] = 2; // the version leads, big-endian
        QByteArray moreRuns = good;
        moreRuns[7] = 2; // the number of runs follows it
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("cut short") << good.left(good.size() - 1);
        QTest::newRow("another version") << otherVersion;
        QTest::newRow("more runs announced than sent") << moreRuns;
    }

    void foreignBytes()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!descriptionFromBytes(bytes));
    }
};

QTEST_GUILESS_MAIN(TestDescriptionStream)
#include "tst_descriptionstream.moc"
