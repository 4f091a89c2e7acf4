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

const QString kLanguage = QStringLiteral("de_DE");

QString withoutTail(const QString &word)
{
    return word.endsWith(u'.') || word.endsWith(u'-') ? word.chopped(1) : word;
}

bool isWordChar(QChar c)
{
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
    if (name.startsWith("ISO8859"))
        name.insert(3, '-');
    return name;
}

struct Loaded
{
    std::unique_ptr<Hunspell> hunspell;
};

} // namespace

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
        auto *created = new SpellChecker;
        // A program that ends while the dictionary is still being read waits for the reading
        // thread, rather than pulling the memory from under it.
        qAddPostRoutine([] {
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
    ++m_generation;
    m_hunspell.reset();
    m_loading = false;
    m_searched = false;
    m_cache.clear();
    m_pending.clear();
    m_batch.stop();
    m_searchPaths = paths;
}

void SpellChecker::load()
{
    if (m_hunspell || m_loading || m_searched)
        return;
    QString aff;
    QString dic;
    for (const QString &folder : std::as_const(m_searchPaths)) {
        const QDir dir(folder);
        if (QFileInfo::exists(dir.filePath(kLanguage + QStringLiteral(".aff"))) &&
            QFileInfo::exists(dir.filePath(kLanguage + QStringLiteral(".dic")))) {
            aff = dir.filePath(kLanguage + QStringLiteral(".aff"));
            dic = dir.filePath(kLanguage + QStringLiteral(".dic"));
            break;
        }
    }
    // Without a dictionary spell checking is simply off: nothing is marked, nothing said.
    if (aff.isEmpty()) {
        m_searched = true;
        return;
    }

    m_loading = true;
    const quint64 generation = m_generation;
    auto loaded = std::make_shared<Loaded>();
    const QString personal = personalDictionaryPath();
    // A megabyte of dictionary takes a noticeable moment to read; the window doesn't wait.
    QThread *thread = QThread::create([loaded, aff, dic, personal] {
        auto hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                   QFile::encodeName(dic).constData());
        QStringEncoder encoder(qtEncodingName(hunspell->get_dict_encoding()).constData());
        if (!encoder.isValid())
            return;
        QFile words(personal);
        if (words.open(QIODevice::ReadOnly | QIODevice::Text)) {
            const QStringList lines = QString::fromUtf8(words.readAll()).split(u'\n');
            for (const QString &line : lines) {
                const QString word = line.trimmed();
                if (!word.isEmpty())
                    hunspell->add(QByteArray(encoder(word)).toStdString());
            }
        }
        loaded->hunspell = std::move(hunspell);
    });
    connect(thread, &QThread::finished, this, [this, thread, loaded, generation] {
        thread->deleteLater();
        if (generation != m_generation)
            return;
        m_loading = false;
        if (!loaded->hunspell)
            return;
        m_hunspell = std::move(loaded->hunspell);
        m_utf8 = qtEncodingName(m_hunspell->get_dict_encoding()) == "UTF-8";
        emit ready();
        emit changed();
    });
    m_loader = thread;
    thread->start(QThread::LowPriority);
}

QByteArray SpellChecker::toDictionary(const QString &word, bool *ok) const
{
    if (m_utf8) {
        *ok = true;
        return word.toUtf8();
    }
    QStringEncoder encoder(qtEncodingName(m_hunspell->get_dict_encoding()).constData(),
                           QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder(word);
    *ok = !encoder.hasError();
    return bytes;
}

QString SpellChecker::fromDictionary(const std::string &text) const
{
    const QByteArray bytes = QByteArray::fromStdString(text);
    if (m_utf8)
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(qtEncodingName(m_hunspell->get_dict_encoding()).constData());
    return decoder(bytes);
}

bool SpellChecker::check(const QString &word)
{
    const auto cached = m_cache.constFind(word);
    if (cached != m_cache.constEnd())
        return cached.value();
    bool ok = false;
    const QByteArray bytes = toDictionary(word, &ok);
    // A word the dictionary's encoding can't even spell is none of its business. Hunspell
    // tries a word without its trailing periods itself, but not without a hyphen.
    const bool correct = !ok || m_hunspell->spell(bytes.toStdString()) ||
                         (word.endsWith(u'-') && check(word.chopped(1)));
    m_cache.insert(word, correct);
    return correct;
}

SpellChecker::Verdict SpellChecker::verdict(const QString &word)
{
    if (!m_hunspell) {
        load();
        return Verdict::Correct;
    }
    const auto cached = m_cache.constFind(word);
    if (cached != m_cache.constEnd())
        return cached.value() ? Verdict::Correct : Verdict::Misspelled;
    m_pending.insert(word);
    if (!m_batch.isActive())
        m_batch.start();
    return Verdict::Unknown;
}

bool SpellChecker::isCorrect(const QString &word)
{
    return !m_hunspell || check(word);
}

void SpellChecker::checkPending()
{
    if (!m_hunspell)
        return;
    // A pasted page brings thousands of new words: check them a few milliseconds at a time,
    // so that keys typed meanwhile are not kept waiting.
    QElapsedTimer clock;
    clock.start();
    while (!m_pending.isEmpty() && clock.elapsed() < 15) {
        const QString word = *m_pending.constBegin();
        m_pending.erase(m_pending.constBegin());
        m_foundMisspelled = !check(word) || m_foundMisspelled;
    }
    if (!m_pending.isEmpty()) {
        m_batch.start(0);
        return;
    }
    // Marks are redrawn once the queue is empty: redrawing after every batch would go over a
    // long text again and again.
    if (m_foundMisspelled)
        emit changed();
    m_foundMisspelled = false;
}

QStringList SpellChecker::suggestions(const QString &spelled)
{
    if (!m_hunspell)
        return {};
    bool ok = false;
    const QByteArray bytes = toDictionary(withoutTail(spelled), &ok);
    if (!ok)
        return {};
    QStringList result;
    for (const std::string &suggestion : m_hunspell->suggest(bytes.toStdString()))
        result.append(fromDictionary(suggestion));
    return result;
}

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
    if (file.write(line) != line.size() || !file.flush())
        return false;
    if (m_hunspell) {
        bool ok = false;
        const QByteArray bytes = toDictionary(word, &ok);
        if (ok)
            m_hunspell->add(bytes.toStdString());
    }
    for (const QString &form : {word, word + u'.', word + u'-'})
        m_cache.insert(form, true);
    emit changed();
    return true;
}

} // namespace luve
