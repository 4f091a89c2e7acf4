// SPDX-License-Identifier: GPL-3.0-or-later
#include "projectfile/cp1252.h"

#include <QTest>

using namespace luve;
using namespace Qt::StringLiterals;

// Checks the conversion between Windows-1252 bytes and text in both directions, and the search for
// the first character that has no byte. One test sends all 256 byte values there and back; tables
// then pin single mappings, the places at which a special byte may stand, and the texts that must
// be refused. The cases share no state.
class TestEncoding : public QObject
{
    Q_OBJECT

private slots:
    // The round trip shows that no two bytes fall together, but a wrong mapping that can be undone
    // would pass it too. The fixed pairs of byteToCharacter rule that out.
    void everyByteComesBack()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = cp1252::decode(all);
        QCOMPARE(text.size(), 256);
        // -1 means that each character of the text has a byte.
        QCOMPARE(cp1252::firstUnencodable(text), -1);
        QCOMPARE(cp1252::encode(text), all);
    }

    void byteToCharacter_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("character");
        QTest::newRow("NUL") << 0x00 << 0x0000;
        QTest::newRow("euro") << 0x80 << 0x20AC;
        QTest::newRow("low quote") << 0x84 << 0x201E;
        QTest::newRow("Z caron") << 0x8E << 0x017D;
        QTest::newRow("en dash") << 0x96 << 0x2013;
        QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
        QTest::newRow("nbsp") << 0xA0 << 0x00A0;
        QTest::newRow("a umlaut") << 0xE4 << 0x00E4;
        QTest::newRow("y diaeresis") << 0xFF << 0x00FF;
        // The five undefined bytes stand for themselves.
        QTest::newRow("undefined 81") << 0x81 << 0x0081;
        QTest::newRow("undefined 8D") << 0x8D << 0x008D;
        QTest::newRow("undefined 8F") << 0x8F << 0x008F;
        QTest::newRow("undefined 90") << 0x90 << 0x0090;
        QTest::newRow("undefined 9D") << 0x9D << 0x009D;
    }

    void byteToCharacter()
    {
        QFETCH(int, byte);
        QFETCH(int, character);
        // Each row is checked both ways: 0x80 must decode to U+20AC, and U+20AC must encode to
        // 0x80.
        const QByteArray bytes(1, char(byte));
        QCOMPARE(cp1252::decode(bytes), QString(QChar(char16_t(character))));
        QCOMPARE(cp1252::encode(QString(QChar(char16_t(character)))), bytes);
    }

    // Text is looked at eight bytes at a time: a lone special byte must be found wherever it
    // stands, in a block or in the bytes left over, next to bytes that resemble it.
    void specialByteAnywhere_data()
    {
        QTest::addColumn<int>("position");
        // The text has 18 bytes: 0 and 7 are the ends of the first block of eight, 8 and 15 those
        // of the second, and 16 and 17 are left over.
        for (int position : {0, 7, 8, 15, 16, 17})
            QTest::addRow("at %d", position) << position;
    }

    void specialByteAnywhere()
    {
        QFETCH(int, position);
        QByteArray bytes = "\x7F\xA0\xE0\xC0\x60\x40xyz\x7F\xA0\xE0\xC0\x60\x40xyz"_ba;
        // Latin-1 serves for the expectation because the filler bytes mean the same in both code
        // pages. Only the byte at position differs: 0x80 is the euro sign in Windows-1252.
        QString expected = QString::fromLatin1(bytes);
        bytes[position] = '\x80';
        expected[position] = QChar(0x20AC);
        QCOMPARE(cp1252::decode(bytes), expected);
    }

    void refusal_data()
    {
        QTest::addColumn<QString>("text");
        // The index of the first character that can't be encoded, or -1 if there is none.
        QTest::addColumn<int>("first");
        QTest::newRow("arrow") << QStringLiteral("ab→c") << 2;
        QTest::newRow("greek") << QStringLiteral("α") << 0;
        // C1 controls that Windows-1252 gives to other characters have no byte of their own.
        QTest::newRow("C1 control 80") << QStringLiteral("x\u0080") << 1;
        QTest::newRow("C1 control 9F") << QStringLiteral("\u009F") << 0;
        // The index counts UTF-16 units. The emoji is a surrogate pair at 2 and 3, and the search
        // must stop at its first half.
        QTest::newRow("outside the BMP") << QStringLiteral("ok😀") << 2;
        QTest::newRow("all fine") << QStringLiteral("Größe € „x“ – y…") << -1;
    }

    void refusal()
    {
        QFETCH(QString, text);
        QFETCH(int, first);
        QCOMPARE(cp1252::firstUnencodable(text), qsizetype(first));
        // -1 is no valid index for at(), so the single character is looked at only where one was
        // refused.
        if (first >= 0)
            QVERIFY(!cp1252::canEncode(text.at(first)));
    }
};

QTEST_GUILESS_MAIN(TestEncoding)
#include "tst_encoding.moc"
