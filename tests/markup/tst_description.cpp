// SPDX-License-Identifier: GPL-3.0-or-later
#include "markuptest.h"

#include <QTest>

using namespace luve;
using namespace Qt::StringLiterals;

namespace {

// A description built piece by piece, each piece as "text|spec".
Description built(const QStringList &pieces)
{
    Description d;
    for (const QString &piece : pieces) {
        // The last bar splits a piece, so its text may hold bars but its spec may not: "ab|b" has
        // the bar at 2, text "ab" and spec "b". Each piece needs a bar, even with an empty spec.
        const qsizetype bar = piece.lastIndexOf(u'|');
        // The Latin-1 bytes live until the end of this statement, long enough for fmt() to read
        // its letters through the pointer.
        d.append(QStringView(piece).left(bar), fmt(piece.mid(bar + 1).toLatin1().constData()));
    }
    return d;
}

} // namespace

class DescriptionTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs stay maximal whatever order the pieces and their attributes came in.
    void runsMerge_data()
    {
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QString>("runs");
        // Attributes alone make no run: the bold piece without text must vanish like the plain
        // one.
        QTest::newRow("empty pieces leave no run") << QStringList{u"|b"_s, u"|"_s} << QString();
        QTest::newRow("equal neighbours merge")
            << QStringList{u"ab|b"_s, u"c|b"_s, u"d|"_s} << u"[abc|b][d|]"_s;
        QTest::newRow("a format met again is a new run")
            << QStringList{u"a|"_s, u"b|b"_s, u"c|"_s} << u"[a|][b|b][c|]"_s;
        // The empty bold piece must not end the italic run, or "b" would start a second one.
        QTest::newRow("empty piece between equal ones")
            << QStringList{u"a|i"_s, u"|b"_s, u"b|i"_s} << u"[ab|i]"_s;
        QTest::newRow("faces compared by name")
            << QStringList{u"a|G"_s, u"b|G"_s, u"c|T"_s} << u"[ab|@Symbol][c|@Times New Roman]"_s;
    }
    void runsMerge()
    {
        QFETCH(QStringList, pieces);
        QFETCH(QString, runs);
        const Description d = built(pieces);
        QCOMPARE(dump(d), runs);
        // No text in the table holds a "[", so counting them in the expected string gives the
        // number of runs.
        QCOMPARE(d.runs().size(), runs.count(u'['));
        QCOMPARE(d.length(), d.text().size());
    }

    // Equal text and attributes are equal descriptions, however their attributes were
    // numbered inside.
    void equalityIgnoresTableOrder()
    {
        Description a;
        a.append(u"x", fmt("b"));
        // Bold was met first and then cut away, so a meets bold before italic while b starts with
        // italic; both now hold just "ab" in italic.
        a.truncate(0);
        a.append(u"ab", fmt("i"));
        Description b;
        b.append(u"ab", fmt("i"));
        QCOMPARE(a, b);
        b.append(u"c", fmt("b"));
        QVERIFY(!(a == b));
        // Both texts are "abc" now, so only the attributes of the last letter, underline against
        // bold, can tell them apart.
        a.append(u"c", fmt("u"));
        QVERIFY(!(a == b));
    }

    void truncateKeepsFormats_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<QString>("runs");
        // The description is "ab", "cde" and a carriage return, six characters; keeping 4 takes
        // both of "ab" and two of "cde".
        QTest::newRow("inside a run") << 4 << u"[ab|][cd|b]"_s;
        QTest::newRow("at a run start") << 2 << u"[ab|]"_s;
        QTest::newRow("nothing") << 0 << QString();
        QTest::newRow("beyond the end") << 99 << u"[ab|][cde|b][\\r|]"_s;
    }
    void truncateKeepsFormats()
    {
        QFETCH(int, keep);
        QFETCH(QString, runs);
        Description d = built({u"ab|"_s, u"cde|b"_s, u"\r|"_s});
        // The copy is taken before the cut, so any change to d that reached shared data would show
        // in it.
        const Description original = d;
        d.truncate(keep);
        QCOMPARE(dump(d), runs);
        d.append(u"z", fmt("b"));
        QCOMPARE(dump(original), u"[ab|][cde|b][\\r|]"_s); // a copy is not touched
    }

    // Appending a description's own runs to itself reads them before its text moves.
    void appendOwnRuns()
    {
        Description d = built({u"Wirkung|b"_s, u" von |"_s});
        // The count is taken before the loop because each append here adds a run; testing against
        // the growing size would never end.
        const qsizetype runs = d.runs().size();
        for (qsizetype i = 0; i < runs; ++i) {
            const Run run = d.runs()[i];
            d.append(run.text, run.attrs);
        }
        QCOMPARE(dump(d), u"[Wirkung|b][ von |][Wirkung|b][ von |]"_s);
    }

    // Pasted text may bring any number of colours: each run keeps its own.
    void manyDistinctFormats()
    {
        Description d;
        for (int i = 0; i < 300; ++i) {
            CharAttrs attrs;
            // 300 pieces share 100 colours, so a colour returns at 0, 100 and 200. Neighbours
            // always differ, even 99 and the 0 after it, so nothing merges.
            attrs.color = Color::rgb(0, 0, quint8(i % 100));
            d.append(QString::number(i % 100) + u' ', attrs);
        }
        QCOMPARE(d.runs().size(), 300);
        qsizetype i = 0;
        for (const Run run : d.runs()) {
            QCOMPARE(run.attrs.color.blue, quint8(i % 100));
            QCOMPARE(run.text, QString(QString::number(i % 100) + u' '));
            ++i;
        }
    }
};

QTEST_APPLESS_MAIN(DescriptionTest)
#include "tst_description.moc"
