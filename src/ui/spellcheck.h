#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class Hunspell;
class QThread;

namespace luve {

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

// German spell checking with Hunspell and Debian's de_DE dictionary, plus the user's own
// word list. The dictionary is read in the background when first asked for; until then, and
// for good when none is installed, every word counts as correct and nothing is marked.
// Answers are cached, so the typing path only looks words up: a word not seen before is
// checked shortly after, in small batches, and changed() tells the marks to redraw.
class SpellChecker : public QObject
{
    Q_OBJECT

public:
    // The one checker of the program, shared by every field that is checked.
    static SpellChecker *instance();

    // The folders searched for de_DE.aff and de_DE.dic: LUMAVERBUND_DICTIONARY_PATH
    // (colon-separated) when set, else the system's Hunspell folders.
    static QStringList searchPaths();
    // The personal word list, one word per line, in the application data folder.
    static QString personalDictionaryPath();

    // Starts reading the dictionary (once); ready() follows, if there is one.
    void load();
    bool isReady() const { return m_hunspell != nullptr; }
    bool isLoading() const { return m_loading; }

    // A word is asked about as spelledWord() gives it: with a period the dictionary's
    // abbreviations count, with a hyphen its first parts of compounds, and a word right for
    // itself stays right ("Aus-" in "Ein- und Ausgang").
    // Known and correct, known and wrong, or not yet checked (then queued).
    enum class Verdict { Correct, Misspelled, Unknown };
    Verdict verdict(const QString &word);
    // Checks at once; for the context menu.
    bool isCorrect(const QString &word);
    QStringList suggestions(const QString &word); // for the letters, without the tail
    // Adds the word (its letters) to the personal list (on disk) and accepts it from now on.
    bool addToPersonalDictionary(const QString &word);

    // For tests: forget the dictionary and read it from these folders on the next load().
    void reset(const QStringList &searchPaths);

signals:
    void ready();
    // Verdicts changed (a batch was checked, or a word was added): marks should redraw.
    void changed();

private:
    explicit SpellChecker(QObject *parent = nullptr);
    ~SpellChecker() override;

    void checkPending();
    bool check(const QString &word);
    QByteArray toDictionary(const QString &word, bool *ok) const;
    QString fromDictionary(const std::string &text) const;

    std::unique_ptr<Hunspell> m_hunspell;
    QPointer<QThread> m_loader;
    bool m_loading = false;
    bool m_searched = false; // looked for a dictionary and found none
    bool m_utf8 = true;
    QStringList m_searchPaths;
    QHash<QString, bool> m_cache;
    QSet<QString> m_pending;
    bool m_foundMisspelled = false;
    QTimer m_batch;
    quint64 m_generation = 0;
};

} // namespace luve
