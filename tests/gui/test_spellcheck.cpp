#include "ui/spellcheck.h"

#include <QStandardPaths>
#include <QTest>

using namespace luve;
using namespace Qt::StringLiterals;

// Spell checking against Debian's German dictionary, as the window asks it: the words of a
// text, each with what follows it.
class TestSpellCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        SpellChecker *checker = SpellChecker::instance();
        checker->reset({u"/usr/share/hunspell"_s});
        checker->load();
        QTRY_VERIFY_WITH_TIMEOUT(checker->isReady(), 20000);
    }

    void misspelledWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("misspelled");

        QTest::newRow("abbreviations") << u"Äpfel, Birnen usw. sind Obst."_s << QStringList();
        QTest::newRow("titles") << u"Prof. Dr. Meier"_s << QStringList();
        QTest::newRow("references") << u"vgl. Abb. 3, Nr. 12, ca. 40 Seiten"_s << QStringList();
        QTest::newRow("abbreviation at the very end") << u"und so weiter usw."_s << QStringList();
        QTest::newRow("first part of a compound")
            << u"ein Forschungs- und Entwicklungsprojekt"_s << QStringList();
        QTest::newRow("first part that is a word of its own")
            << u"Ein- und Ausgang, Vor- und Nachteile"_s << QStringList();
        QTest::newRow("a sentence's last word") << u"Es ist ein Haus."_s << QStringList();
        QTest::newRow("misspelled before a period")
            << u"Es ist ein Huas."_s << QStringList{u"Huas"_s};
        QTest::newRow("misspelled first part")
            << u"Forschngs- und Lehrbetrieb"_s << QStringList{u"Forschngs"_s};
        QTest::newRow("abbreviation without its period")
            << u"Prof Meier usw"_s << QStringList{u"Prof"_s, u"usw"_s};
        QTest::newRow("hyphenated name") << u"Max-Planck-Institut"_s << QStringList();
    }

    void misspelledWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, misspelled);
        SpellChecker *checker = SpellChecker::instance();
        QStringList wrong;
        for (const WordSpan &word : checkableWords(text)) {
            if (!checker->isCorrect(spelledWord(text, word)))
                wrong << text.mid(word.start, word.length);
        }
        QCOMPARE(wrong, misspelled);
    }

    // What the context menu offers is for the letters: a suggestion replaces them and leaves
    // the period, and the personal list learns the word itself.
    void suggestionsAndPersonalWordsAreForTheLetters()
    {
        SpellChecker *checker = SpellChecker::instance();
        const QString text = u"ein Huas."_s;
        const QList<WordSpan> words = checkableWords(text);
        QCOMPARE(words.size(), 2);
        QCOMPARE(spelledWord(text, words.at(1)), u"Huas."_s);
        const QStringList suggestions = checker->suggestions(spelledWord(text, words.at(1)));
        QVERIFY(suggestions.contains(u"Haus"_s));
        for (const QString &suggestion : suggestions)
            QVERIFY2(!suggestion.endsWith(u'.'), qPrintable(suggestion));

        QVERIFY(checker->addToPersonalDictionary(u"Lumaversum-"_s));
        QVERIFY(checker->isCorrect(u"Lumaversum"_s));
        QVERIFY(checker->isCorrect(u"Lumaversum-"_s));
        QVERIFY(checker->isCorrect(u"Lumaversum."_s));
        QCOMPARE(checker->verdict(u"Lumaversum."_s), SpellChecker::Verdict::Correct);
    }
};

QTEST_MAIN(TestSpellCheck)
#include "test_spellcheck.moc"
