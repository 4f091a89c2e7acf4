// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/spellcheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>

#include <hunspell/hunspell.hxx>

namespace luve {

namespace {

// The dictionaries' names, in the order their suggestions come.
struct DictionaryName
{
    Language language;
    const char *name;
};
// load() keeps this order all the way into m_dictionaries, and suggestions() walks through that,
// so German is asked first.
constexpr DictionaryName kDictionaryNames[] = {{Language::German, "de_DE"},
                                               {Language::English, "en_US"}};

QString withoutTail(const QString &word)
{
    // Takes off one character at most, matching WordSpan::tail: "usw." becomes "usw".
    return word.endsWith(u'.') || word.endsWith(u'-') ? word.chopped(1) : word;
}

bool isWordChar(QChar c)
{
    // Combining marks count as part of the word, so an "ü" stored as "u" plus a combining
    // diaeresis does not split it.
    return c.isLetter() || c.isMark();
}

bool touchesAddressOrNumber(QChar c)
{
    return c.isDigit() || c == u'_' || c == u'@' || c == u'/' || c == u'\\';
}

// The encoding the dictionary's SET line names, as Qt spells it; empty when Qt has none.
QByteArray qtEncodingName(const std::string &hunspellName)
{
    QByteArray name = QByteArray::fromStdString(hunspellName).trimmed().toUpper();
    // Hunspell writes "ISO8859-1" where Qt expects "ISO-8859-1". The upper case above also lets
    // the later comparisons with "UTF-8" match a dictionary that says "utf-8".
    if (name.startsWith("ISO8859"))
        name.insert(3, '-');
    return name;
}

// A dictionary whose two files both exist; the reading thread gets its own copy of the list.
struct Found
{
    Language language;
    QString aff;
    QString dic;
};

// A dictionary as the reading thread leaves it, to be moved into m_dictionaries once the thread
// has finished.
struct Loaded
{
    Language language;
    std::unique_ptr<Hunspell> hunspell;
    QByteArray encoding;
};

} // namespace

Languages spellingLanguages(RecordField field, int column)
{
    if (field == RecordField::veroeffentlichungen && column == 1)
        return Language::German | Language::English;
    return Language::German;
}

QList<WordSpan> checkableWords(QStringView text)
{
    QList<WordSpan> words;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (!isWordChar(text.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        bool greek = false;
        while (end < n && isWordChar(text.at(end))) {
            greek = greek || text.at(end).script() == QChar::Script_Greek;
            ++end;
        }
        const bool inAddress =
            (i > 0 && (touchesAddressOrNumber(text.at(i - 1)) ||
                       (text.at(i - 1) == u'.' && i > 1 && isWordChar(text.at(i - 2))))) ||
            (end < n && (touchesAddressOrNumber(text.at(end)) ||
                         (text.at(end) == u'.' && end + 1 < n && isWordChar(text.at(end + 1)))));
        if (!greek && !inAddress && end - i > 1) {
            // A hyphen before letters joins two words, each checked for itself.
            const bool tail =
                end < n &&
                (text.at(end) == u'.' ||
                 (text.at(end) == u'-' && (end + 1 == n || !isWordChar(text.at(end + 1)))));
            // "Forschungs- und" gives start 0, length 10 and tail 1 for its first word. In
            // "Ein-Tag" a letter follows the hyphen, so "Ein" gets tail 0.
            words.append(WordSpan{i, end - i, tail ? 1 : 0});
        }
        i = end;
    }
    return words;
}

QString spelledWord(QStringView text, const WordSpan &word)
{
    return text.mid(word.start, word.length + word.tail).toString();
}

SpellChecker *SpellChecker::instance()
{
    static SpellChecker *checker = [] {
        // The checker is never deleted, so fields may use the pointer for the whole run of the
        // program.
        auto *created = new SpellChecker;
        // A program that ends while the dictionary is still being read waits for the reading
        // thread, rather than pulling the memory from under it.
        qAddPostRoutine([] {
            // m_loader is a QPointer: once the thread object has been deleted there is nothing to
            // wait for.
            if (QThread *loader = SpellChecker::instance()->m_loader.data())
                loader->wait();
        });
        return created;
    }();
    return checker;
}

SpellChecker::SpellChecker(QObject *parent) : QObject(parent), m_searchPaths(searchPaths())
{
    m_batch.setSingleShot(true);
    m_batch.setInterval(150);
    connect(&m_batch, &QTimer::timeout, this, &SpellChecker::checkPending);
}

SpellChecker::~SpellChecker() = default;

QStringList SpellChecker::searchPaths()
{
    const QString fromEnvironment = qEnvironmentVariable("LUMAVERBUND_DICTIONARY_PATH");
    // A variable that is set but empty gives no folders at all, which turns spell checking off;
    // only an unset one falls back to the system's folders.
    if (qEnvironmentVariableIsSet("LUMAVERBUND_DICTIONARY_PATH"))
        return fromEnvironment.split(u':', Qt::SkipEmptyParts);
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell"),
            QStringLiteral("/usr/share/myspell/dicts")};
}

QString SpellChecker::personalDictionaryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/woerterbuch.txt");
}

void SpellChecker::reset(const QStringList &paths)
{
    // A thread that is still reading is not stopped. Its results carry the old number, and the
    // finished handler in load() drops them.
    ++m_generation;
    m_dictionaries.clear();
    m_loaded = {};
    m_loading = false;
    m_searched = false;
    m_cache.clear();
    m_pending.clear();
    m_batch.stop();
    m_searchPaths = paths;
}

void SpellChecker::load()
{
    // verdict() calls this for every word until a dictionary is there, so repeated calls must be
    // cheap. m_searched keeps a system without dictionaries from searching the folders again for
    // each word.
    if (isReady() || m_loading || m_searched)
        return;
    QList<Found> found;
    for (const DictionaryName &dictionary : kDictionaryNames) {
        const QString name = QLatin1StringView(dictionary.name);
        for (const QString &folder : std::as_const(m_searchPaths)) {
            const QDir dir(folder);
            const QString aff = dir.filePath(name + QStringLiteral(".aff"));
            const QString dic = dir.filePath(name + QStringLiteral(".dic"));
            // Both files must lie in the same folder; for each language the first folder that has
            // the pair wins.
            if (QFileInfo::exists(aff) && QFileInfo::exists(dic)) {
                found.append({dictionary.language, aff, dic});
                break;
            }
        }
    }
    // Without a dictionary spell checking is simply off: nothing is marked, nothing said.
    if (found.isEmpty()) {
        m_searched = true;
        return;
    }

    m_loading = true;
    const quint64 generation = m_generation;
    // Shared by the thread and the finished handler, so the results outlive the thread's function.
    // No lock is needed, as the thread writes only before it finishes and the handler reads only
    // afterwards.
    auto loaded = std::make_shared<std::vector<Loaded>>();
    const QString personal = personalDictionaryPath();
    // A megabyte of dictionary takes a noticeable moment to read; the window doesn't wait.
    QThread *thread = QThread::create([loaded, found, personal] {
        QStringList words;
        QFile file(personal);
        // A personal list that cannot be opened just leaves the words empty; the dictionaries are
        // read all the same.
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
                const QString word = line.trimmed();
                if (!word.isEmpty())
                    words.append(word);
            }
        }
        for (const Found &dictionary : found) {
            auto hunspell =
                std::make_unique<Hunspell>(QFile::encodeName(dictionary.aff).constData(),
                                           QFile::encodeName(dictionary.dic).constData());
            const QByteArray encoding = qtEncodingName(hunspell->get_dict_encoding());
            QStringEncoder encoder(encoding.constData());
            // A dictionary in an encoding Qt does not know is left out, and its language is then
            // treated as having none.
            if (!encoder.isValid())
                continue;
            for (const QString &word : std::as_const(words))
                hunspell->add(QByteArray(encoder(word)).toStdString());
            loaded->push_back({dictionary.language, std::move(hunspell), encoding});
        }
    });
    // With the checker as context the handler runs in the checker's thread, so the members need no
    // protection.
    connect(thread, &QThread::finished, this, [this, thread, loaded, generation] {
        thread->deleteLater();
        // Leaves before touching m_loading, which may by now belong to a newer load().
        if (generation != m_generation)
            return;
        m_loading = false;
        if (loaded->empty())
            return;
        for (Loaded &dictionary : *loaded) {
            m_loaded |= dictionary.language;
            m_dictionaries.push_back(
                {dictionary.language, std::move(dictionary.hunspell), dictionary.encoding});
        }
        // Until now verdict() called every word correct without queueing it, so changed() is
        // needed too: it makes the fields ask again.
        emit ready();
        emit changed();
    });
    m_loader = thread;
    thread->start(QThread::LowPriority);
}

QByteArray SpellChecker::toDictionary(const Dictionary &dictionary, const QString &word, bool *ok)
{
    if (dictionary.encoding == "UTF-8") {
        *ok = true;
        return word.toUtf8();
    }
    QStringEncoder encoder(dictionary.encoding.constData(), QStringConverter::Flag::Stateless);
    // Qt's encoder converts only when its result is turned into a QByteArray, so this must happen
    // before hasError() is read.
    QByteArray bytes = encoder(word);
    *ok = !encoder.hasError();
    return bytes;
}

QString SpellChecker::fromDictionary(const Dictionary &dictionary, const std::string &text)
{
    const QByteArray bytes = QByteArray::fromStdString(text);
    if (dictionary.encoding == "UTF-8")
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(dictionary.encoding.constData());
    return decoder(bytes);
}

// The answer is the set of languages that accept the word, cached for each spelling. "Aus-" first
// asks for "Aus", which gets a cache entry of its own, and a language that knows "Aus" then
// accepts "Aus-" as well.
Languages SpellChecker::check(const QString &word)
{
    const auto cached = m_cache.constFind(word);
    if (cached != m_cache.constEnd())
        return cached.value();
    // Hunspell tries a word without its trailing periods itself, but not without a hyphen.
    const Languages withoutHyphen = word.endsWith(u'-') ? check(word.chopped(1)) : Languages();
    Languages known;
    for (const Dictionary &dictionary : m_dictionaries) {
        bool ok = false;
        const QByteArray bytes = toDictionary(dictionary, word, &ok);
        // A word the dictionary's encoding can't even spell is none of its business.
        if (!ok || dictionary.hunspell->spell(bytes.toStdString()) ||
            withoutHyphen.testFlag(dictionary.language))
            known |= dictionary.language;
    }
    m_cache.insert(word, known);
    return known;
}

bool SpellChecker::isCorrectIn(Languages knownIn, Languages asked) const
{
    // A language without its dictionary has nothing to say against a word.
    const Languages checkable = asked & m_loaded;
    // One knowing language is enough. With only German loaded, a title word asked in German and
    // English is judged by German alone, and a word asked only in English counts as correct.
    return checkable == Languages() || (knownIn & checkable) != Languages();
}

// Does not call Hunspell itself, so it is quick enough for typing: the answer comes from the
// cache, or the word is queued for checkPending().
SpellChecker::Verdict SpellChecker::verdict(const QString &word, Languages languages)
{
    if (!isReady()) {
        load();
        return Verdict::Correct;
    }
    const auto cached = m_cache.constFind(word);
    if (cached != m_cache.constEnd())
        return isCorrectIn(cached.value(), languages) ? Verdict::Correct : Verdict::Misspelled;
    m_pending.insert(word);
    // Words queued while the timer runs do not push it back, so steady typing cannot put off the
    // check.
    if (!m_batch.isActive())
        m_batch.start();
    return Verdict::Unknown;
}

bool SpellChecker::isCorrect(const QString &word, Languages languages)
{
    return !isReady() || isCorrectIn(check(word), languages);
}

void SpellChecker::checkPending()
{
    if (!isReady())
        return;
    // A pasted page brings thousands of new words: check them a few milliseconds at a time,
    // so that keys typed meanwhile are not kept waiting.
    QElapsedTimer clock;
    clock.start();
    // The time is tested between words, so a word once begun is finished. In the loop check() has
    // to stand to the left of the ||: the other way round, one misspelled word would keep the rest
    // from being checked and cached, though they have left the queue.
    while (!m_pending.isEmpty() && clock.elapsed() < 15) {
        // Copied, because erasing destroys the element in the set.
        const QString word = *m_pending.constBegin();
        m_pending.erase(m_pending.constBegin());
        // Wrong in some language: some field may mark it.
        m_foundMisspelled = check(word) != m_loaded || m_foundMisspelled;
    }
    if (!m_pending.isEmpty()) {
        // Goes back to the event loop, which handles waiting keys before the next slice.
        // m_foundMisspelled keeps its value across the slices.
        m_batch.start(0);
        return;
    }
    // Marks are redrawn once the queue is empty: redrawing after every batch would go over a
    // long text again and again.
    if (m_foundMisspelled)
        emit changed();
    m_foundMisspelled = false;
}

QStringList SpellChecker::suggestions(const QString &spelled, Languages languages)
{
    QList<QStringList> perLanguage;
    for (const Dictionary &dictionary : m_dictionaries) {
        if (!languages.testFlag(dictionary.language))
            continue;
        bool ok = false;
        // The tail is taken off because a replacement covers the letters alone.
        const QByteArray bytes = toDictionary(dictionary, withoutTail(spelled), &ok);
        if (!ok)
            continue;
        QStringList suggestions;
        for (const std::string &suggestion : dictionary.hunspell->suggest(bytes.toStdString()))
            suggestions.append(fromDictionary(dictionary, suggestion));
        perLanguage.append(suggestions);
    }
    // Each language's best first: a title's misspelt word may belong to either.
    QStringList result;
    // Takes the first of each list, then the second, and so on. German a, b, c and English b, d
    // give a, b, d, c, the second b being dropped. The loop ends at the first rank no list
    // reaches, at once when there are no lists.
    for (qsizetype rank = 0;; ++rank) {
        bool more = false;
        for (const QStringList &suggestions : std::as_const(perLanguage)) {
            if (rank >= suggestions.size())
                continue;
            more = true;
            if (!result.contains(suggestions.at(rank)))
                result.append(suggestions.at(rank));
        }
        if (!more)
            return result;
    }
}

// The file comes first: if the folder, the opening or the writing fails, the word is not accepted
// in memory either.
bool SpellChecker::addToPersonalDictionary(const QString &spelled)
{
    const QString word = withoutTail(spelled);
    const QString path = personalDictionaryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    const QByteArray line = word.toUtf8() + '\n';
    // write() may only fill a buffer, so a full disk can show up as late as flush().
    if (file.write(line) != line.size() || !file.flush())
        return false;
    for (const Dictionary &dictionary : m_dictionaries) {
        bool ok = false;
        const QByteArray bytes = toDictionary(dictionary, word, &ok);
        if (ok)
            dictionary.hunspell->add(bytes.toStdString());
    }
    const Languages every = Language::German | Language::English;
    // check() and verdict() look in the cache first, so the old verdict has to be overwritten for
    // the word and for both forms with a tail, or the word would stay marked.
    for (const QString &form : {word, word + u'.', word + u'-'})
        m_cache.insert(form, every);
    emit changed();
    return true;
}

} // namespace luve
