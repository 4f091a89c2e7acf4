// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup/entities.h"

#include <QFile>
#include <QSet>
#include <QTest>

using namespace luve;
using namespace Qt::StringLiterals;

// Checks the table between characters and entity names in both directions against a separately
// kept fixture. Qt Test calls tables() once for each row that tables_data() adds. allDistinct()
// then walks the code points themselves, so an extra or a doubled name shows up even though the
// fixture has no row for it. noEntity() feeds in near misses, which must give no character at all.
class TestEntities : public QObject
{
    Q_OBJECT

private slots:
    void tables_data();
    void tables();
    void allDistinct();
    void noEntity_data();
    void noEntity();
};

// The tables, transcribed separately into the fixture: kind, character, drawn as, entity.
void TestEntities::tables_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QChar>("character");
    QTest::addColumn<QChar>("drawn");
    QTest::addColumn<QString>("entity");

    QFile file(QStringLiteral(LUVE_FIXTURES "/markup/entities.tsv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    int rows = 0;
    // Skipping empty parts keeps a final newline from adding a row. Lines have to end in LF alone:
    // a CR would stay in the fourth field and spoil the comparison with the entity.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (line.startsWith(u'#'))
            continue;
        const QStringList f = line.split(u'\t');
        QCOMPARE(f.size(), 4);
        QTest::newRow(qPrintable(f[3])) << f[0] << f[1][0] << f[2][0] << f[3];
        ++rows;
    }
    // Without this count a shortened fixture would pass unnoticed, as tables() checks only the
    // rows it is given.
    QCOMPARE(rows, 59);
}

void TestEntities::tables()
{
    QFETCH(QString, kind);
    QFETCH(QChar, character);
    QFETCH(QChar, drawn);
    QFETCH(QString, entity);

    if (kind == u"umlaut") {
        QCOMPARE(entities::umlautEntity(character).value_or(QStringView()), entity);
        QCOMPARE(entities::meaningOfEntity(entity),
                 (entities::EntityMeaning{character.unicode(), false}));
        QVERIFY(!entities::greekEntity(character));
    } else {
        QVERIFY(entities::isSymbolLetter(character));
        QCOMPARE(entities::greekEntity(character).value_or(QStringView()), entity);
        // The flag separates the two kinds: false for an umlaut, true for a letter that belongs in
        // the Symbol face, such as "a" for &alpha;.
        QCOMPARE(entities::meaningOfEntity(entity),
                 (entities::EntityMeaning{character.unicode(), true}));
        QCOMPARE(entities::unicodeGreekFor(character), drawn);
        QCOMPARE(entities::symbolLetterForUnicode(drawn), character);
        QVERIFY(!entities::umlautEntity(character));
    }
}

void TestEntities::allDistinct()
{
    QSet<QString> seen;
    QSet<QChar> drawn;
    // The range takes in the umlauts below U+0100 and the Greek block from U+0370 to U+03FF. Sets
    // drop duplicates, so two characters sharing one entity would bring the total below 59.
    for (char16_t c = 0; c < 0x500; ++c) {
        if (const auto e = entities::umlautEntity(QChar(c)))
            seen.insert(e->toString());
        if (const auto e = entities::greekEntity(QChar(c)))
            seen.insert(e->toString());
        if (const auto g = entities::unicodeGreekFor(QChar(c)))
            drawn.insert(*g);
    }
    QCOMPARE(seen.size(), 59);
    QCOMPARE(drawn.size(), 52);
}

void TestEntities::noEntity_data()
{
    QTest::addColumn<QString>("text");
    for (const QString &t : {u"&amp;"_s, u"&alpha"_s, u"alpha;"_s, u"&alpha ;"_s, u"&ALPHA;"_s,
                             u"&AUML;"_s, u"&Auml"_s, u"&;"_s, u"&"_s, QString(), u"&omegaquer;;"_s,
                             u"&thetasymx;"_s, u"&sigma3;"_s, u"&Phi2;"_s})
        QTest::newRow(qPrintable(t.isEmpty() ? u"(empty)"_s : t)) << t;
}

void TestEntities::noEntity()
{
    QFETCH(QString, text);
    QCOMPARE(entities::meaningOfEntity(text).character, 0);
}

QTEST_GUILESS_MAIN(TestEntities)
#include "tst_entities.moc"
