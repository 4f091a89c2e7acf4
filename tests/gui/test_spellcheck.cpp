// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/spellcheck.h"

#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace luve;
using namespace Qt::StringLiterals;

// Asks the shared SpellChecker about words cut from whole texts: checkableWords() finds the spans,
// spelledWord() adds the sign that follows, and isCorrect() judges the result for a set of
// languages. Other tests cover the suggestions, the personal list, the languages of each field and
// a missing English dictionary. The checker is a singleton loaded once in initTestCase(), so a
// test that changes its dictionaries has to put them back. The two metatype declarations let
// QFETCH carry these types.
Q_DECLARE_METATYPE(luve::Languages)
Q_DECLARE_METATYPE(luve::RecordField)

// Spell checking against Debian's German and English dictionaries, as the window asks it: the
// words of a text, each with what follows it.
class TestSpellCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode moves the writable standard paths to separate folders. It is switched on
        // before the checker is first used.
        QStandardPaths::setTestModeEnabled(true);
        SpellChecker *checker = SpellChecker::instance();
        checker->reset({u"/usr/share/hunspell"_s});
        checker->load();
        // load() may still be at work when it returns. This wait keeps the event loop running and
        // gives up after 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(checker->isReady(), 20000);
    }

    void misspelledWords_data()
    {
        // The misspelled column lists the words as they would be marked, without the period or
        // hyphen that was passed to the checker along with them.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("misspelled");
        QTest::addColumn<Languages>("languages");
        const Languages german = Language::German;
        const Languages both = Language::German | Language::English;

        QTest::newRow("abbreviations")
            << u"Äpfel, Birnen usw. sind Obst."_s << QStringList() << german;
        QTest::newRow("titles") << u"Prof. Dr. Meier"_s << QStringList() << german;
        QTest::newRow("references")
            << u"vgl. Abb. 3, Nr. 12, ca. 40 Seiten"_s << QStringList() << german;
        QTest::newRow("abbreviation at the very end")
            << u"und so weiter usw."_s << QStringList() << german;
        QTest::newRow("first part of a compound")
            << u"ein Forschungs- und Entwicklungsprojekt"_s << QStringList() << german;
        QTest::newRow("first part that is a word of its own")
            << u"Ein- und Ausgang, Vor- und Nachteile"_s << QStringList() << german;
        QTest::newRow("a sentence's last word") << u"Es ist ein Haus."_s << QStringList() << german;
        // The period is looked at but excuses nothing: "Huas." is wrong with it and without it.
        QTest::newRow("misspelled before a period")
            << u"Es ist ein Huas."_s << QStringList{u"Huas"_s} << german;
        // The hyphen allows a first part such as "Forschungs-", but the part must still be spelled
        // correctly. It is reported without the hyphen.
        QTest::newRow("misspelled first part")
            << u"Forschngs- und Lehrbetrieb"_s << QStringList{u"Forschngs"_s} << german;
        // The counterpart of the rows above: "Prof." and "usw." pass there, so it is the period
        // that makes them correct.
        QTest::newRow("abbreviation without its period")
            << u"Prof Meier usw"_s << QStringList{u"Prof"_s, u"usw"_s} << german;
        QTest::newRow("hyphenated name") << u"Max-Planck-Institut"_s << QStringList() << german;

        // A publication title is German or English; German prose stays German.
        QTest::newRow("English title")
            << u"The Structure of Scientific Revolutions"_s << QStringList() << both;
        // The same title as in the row before, with all five words marked. This shows that the
        // English dictionary is what lets them pass.
        QTest::newRow("English title, German alone")
            << u"The Structure of Scientific Revolutions"_s
            << QStringList{u"The"_s, u"Structure"_s, u"of"_s, u"Scientific"_s, u"Revolutions"_s}
            << german;
        QTest::newRow("German title, both")
            << u"Über die Wärmeleitung in Gehäusen"_s << QStringList() << both;
        QTest::newRow("mixed title")
            << u"Quantenmechanik: A Short Introduction, 2. Auflage"_s << QStringList() << both;
        QTest::newRow("English abbreviation and compound")
            << u"Proc. of the first-order logic workshop, e.g. in Vol. 3"_s << QStringList()
            << both;
        // "A" and "of" pass through English, while the other three are in neither dictionary. A
        // word is marked when no requested language knows it.
        QTest::newRow("wrong in both")
            << u"A Shrot Histroy of Wärmme"_s << QStringList{u"Shrot"_s, u"Histroy"_s, u"Wärmme"_s}
            << both;
    }

    void misspelledWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, misspelled);
        QFETCH(Languages, languages);
        SpellChecker *checker = SpellChecker::instance();
        QStringList wrong;
        // Judged with the following sign, reported without it: for "Es ist ein Huas." the checker
        // is asked about "Huas." and the list receives "Huas".
        for (const WordSpan &word : checkableWords(text)) {
            if (!checker->isCorrect(spelledWord(text, word), languages))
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
        // The checker was given "Huas." and still offers "Haus". If a suggestion kept the period,
        // replacing the letters would leave two of them in the text.
        QVERIFY(suggestions.contains(u"Haus"_s));
        for (const QString &suggestion : suggestions)
            QVERIFY2(!suggestion.endsWith(u'.'), qPrintable(suggestion));

        // Added with its hyphen on purpose. The word has to be stored without it, or the plain
        // form and the form with a period would not be accepted below.
        QVERIFY(checker->addToPersonalDictionary(u"Lumaversum-"_s));
        QVERIFY(checker->isCorrect(u"Lumaversum"_s));
        QVERIFY(checker->isCorrect(u"Lumaversum-"_s));
        QVERIFY(checker->isCorrect(u"Lumaversum."_s));
        QCOMPARE(checker->verdict(u"Lumaversum."_s), SpellChecker::Verdict::Correct);
        // The personal list is one for both languages.
        QVERIFY(checker->isCorrect(u"Lumaversum"_s, Language::English));
    }

    // Only the publications' titles are checked in English as well.
    void languagesOfTheFields_data()
    {
        QTest::addColumn<RecordField>("field");
        QTest::addColumn<int>("column");
        QTest::addColumn<Languages>("languages");
        const Languages german = Language::German;
        // In the publications, column 1 is the title and column 0 the authors, so the same field
        // gives different languages. The fields without columns pass 0.
        QTest::newRow("title") << RecordField::veroeffentlichungen << 1
                               << (Language::German | Language::English);
        QTest::newRow("authors") << RecordField::veroeffentlichungen << 0 << german;
        QTest::newRow("description") << RecordField::rtftext << 0 << german;
        QTest::newRow("project name") << RecordField::Name << 0 << german;
        QTest::newRow("keywords") << RecordField::Register << 0 << german;
    }

    void languagesOfTheFields()
    {
        QFETCH(RecordField, field);
        QFETCH(int, column);
        QFETCH(Languages, languages);
        QCOMPARE(spellingLanguages(field, column), languages);
    }

    // A word wrong in both languages gets each one's suggestions, the best of each first.
    void suggestionsFromBothLanguages()
    {
        SpellChecker *checker = SpellChecker::instance();
        const Languages both = Language::German | Language::English;
        // Makes sure the word is wrong in both languages, since otherwise there would be nothing
        // to suggest.
        QVERIFY(!checker->isCorrect(u"Strukture"_s, both));
        const QStringList german = checker->suggestions(u"Strukture"_s);
        const QStringList english = checker->suggestions(u"Strukture"_s, Language::English);
        QVERIFY(german.contains(u"Struktur"_s));
        QVERIFY(english.contains(u"Structure"_s));
        const QStringList suggestions = checker->suggestions(u"Strukture"_s, both);
        // The two lists are interleaved, with German first: place 0 is the best German suggestion
        // and place 1 the best English one.
        QCOMPARE(suggestions.value(0), german.value(0));
        QCOMPARE(suggestions.value(1), english.value(0));
        QVERIFY(suggestions.contains(u"Struktur"_s));
        QVERIFY(suggestions.contains(u"Structure"_s));
        // A set drops duplicates, so equal sizes mean that a word suggested by both languages is
        // offered once.
        QCOMPARE(suggestions.size(), QSet<QString>(suggestions.begin(), suggestions.end()).size());
    }

    // Where only the German dictionary is installed, titles are checked in German alone and
    // the English words of a title are marked as before; nothing fails.
    void englishDictionaryMissing()
    {
        // The folder gets links to de_DE.aff and de_DE.dic and nothing else, which stands for a
        // system without English. Hunspell needs both files of a dictionary.
        QTemporaryDir onlyGerman;
        QVERIFY(onlyGerman.isValid());
        for (const QString &suffix : {u".aff"_s, u".dic"_s})
            QVERIFY(QFile::link(u"/usr/share/hunspell/de_DE"_s + suffix,
                                onlyGerman.filePath(u"de_DE"_s + suffix)));
        SpellChecker *checker = SpellChecker::instance();
        checker->reset({onlyGerman.path()});
        checker->load();
        QTRY_VERIFY_WITH_TIMEOUT(checker->isReady(), 20000);
        QCOMPARE(checker->loadedLanguages(), Languages(Language::German));
        const Languages both = Language::German | Language::English;
        // Asking for both languages is allowed even though one is missing. The missing one has no
        // say, so "Structure" is judged by German alone.
        QVERIFY(!checker->isCorrect(u"Structure"_s, both));
        QVERIFY(checker->isCorrect(u"Struktur"_s, both));
        // English alone has nothing to say without its dictionary.
        QVERIFY(checker->isCorrect(u"Strukture"_s, Language::English));
        QVERIFY(checker->suggestions(u"Strukture"_s, Language::English).isEmpty());

        // Loads the full set again, because the checker is shared and would otherwise stay without
        // English for whatever uses it next.
        checker->reset({u"/usr/share/hunspell"_s});
        checker->load();
        QTRY_VERIFY_WITH_TIMEOUT(checker->isReady(), 20000);
        QCOMPARE(checker->loadedLanguages(), both);
    }
};

QTEST_MAIN(TestSpellCheck)
#include "test_spellcheck.moc"
