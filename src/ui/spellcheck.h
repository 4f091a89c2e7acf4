// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/projectrecord.h"

#include <QFlags>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

class Hunspell;
class QThread;

namespace luve {

// The dictionaries a text is checked against; a word is right when one of them knows it.
enum class Language : quint8 { German = 0x1, English = 0x2 };
Q_DECLARE_FLAGS(Languages, Language)
Q_DECLARE_OPERATORS_FOR_FLAGS(Languages)

// The languages of a field's text (of a grid's column). Publication titles keep the language
// the publication was written in, German or English; the rest of the entry is German.
Languages spellingLanguages(RecordField field, int column = 0);

// A word of a text, as the spell checker sees it.
struct WordSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
    // A period or hyphen right after the word (1), which the dictionary may know the word
    // with: "usw.", "Dr.", "Forschungs-" in "Forschungs- und Entwicklungsprojekt".
    qsizetype tail = 0;
};

// The words worth checking: runs of letters, split at hyphens. Single letters, words that
// touch digits or stand in an address (H2O, 3D, www.example.de, a@b) and words in the
// Greek script are left alone.
QList<WordSpan> checkableWords(QStringView text);

// The word as the checker is asked about it: its letters and its tail. Marks and
// replacements cover the letters alone.
QString spelledWord(QStringView text, const WordSpan &word);

// Spell checking with Hunspell and Debian's de_DE and en_US dictionaries, plus the user's own
// word list, which counts in both. The dictionaries are read in the background when first
// asked for; until then, and for good where a language's dictionary is not installed, every
// word counts as correct in that language and nothing is marked for it. Answers are cached,
// so the typing path only looks words up: a word not seen before is checked shortly after,
// in small batches, and changed() tells the marks to redraw.
class SpellChecker : public QObject
{
    Q_OBJECT

public:
    // The one checker of the program, shared by every field that is checked.
    static SpellChecker *instance();

    // The folders searched for de_DE.aff and de_DE.dic (en_US.*): LUMAVERBUND_DICTIONARY_PATH
    // (colon-separated) when set, else the system's Hunspell folders.
    static QStringList searchPaths();
    // The personal word list, one word per line, in the application data folder.
    static QString personalDictionaryPath();

    // Starts reading the dictionaries (once); ready() follows, if there is one.
    void load();
    bool isReady() const { return m_loaded != Languages(); }
    // The languages whose dictionary has been read.
    Languages loadedLanguages() const { return m_loaded; }
    bool isLoading() const { return m_loading; }

    // A word is asked about as spelledWord() gives it: with a period the dictionary's
    // abbreviations count, with a hyphen its first parts of compounds, and a word right for
    // itself stays right ("Aus-" in "Ein- und Ausgang").
    // Known and correct, known and wrong, or not yet checked (then queued).
    enum class Verdict { Correct, Misspelled, Unknown };
    Verdict verdict(const QString &word, Languages languages = Language::German);
    // Checks at once; for the context menu.
    bool isCorrect(const QString &word, Languages languages = Language::German);
    // For the letters, without the tail; with two languages, each one's best in turn.
    QStringList suggestions(const QString &word, Languages languages = Language::German);
    // Adds the word (its letters) to the personal list (on disk) and accepts it from now on, in
    // every language.
    bool addToPersonalDictionary(const QString &word);

    // For tests: forget the dictionaries and read them from these folders on the next load().
    void reset(const QStringList &searchPaths);

signals:
    void ready();
    // Verdicts changed (a batch was checked, or a word was added): marks should redraw.
    void changed();

private:
    explicit SpellChecker(QObject *parent = nullptr);
    ~SpellChecker() override;

    struct Dictionary
    {
        Language language;
        std::unique_ptr<Hunspell> hunspell;
        QByteArray encoding; // as Qt names it
    };

    void checkPending();
    // The loaded languages that know the word.
    Languages check(const QString &word);
    bool isCorrectIn(Languages knownIn, Languages asked) const;
    static QByteArray toDictionary(const Dictionary &dictionary, const QString &word, bool *ok);
    static QString fromDictionary(const Dictionary &dictionary, const std::string &text);

    std::vector<Dictionary> m_dictionaries;
    Languages m_loaded;
    QPointer<QThread> m_loader;
    bool m_loading = false;
    bool m_searched = false; // looked for the dictionaries and found none
    QStringList m_searchPaths;
    QHash<QString, Languages> m_cache;
    QSet<QString> m_pending;
    bool m_foundMisspelled = false;
    QTimer m_batch;
    quint64 m_generation = 0;
};

} // namespace luve
