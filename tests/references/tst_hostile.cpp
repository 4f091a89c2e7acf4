// SPDX-License-Identifier: GPL-3.0-or-later
// Reference files built to exhaust the machine (tests/fixtures/references/hostile/): each is
// refused with a German message naming its line, read in-process on a thread with a small
// stack, and through lumaverbund-cli publications in a child process whose stack and address
// space are limited, so that a reader that recursed or expanded without bound would crash
// there instead of passing.

#include "references/readers.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <optional>

#include <sys/resource.h>

using namespace luve;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Far below what any of the files would take without the readers' limits (a reader that
// recursed per brace would need tens of megabytes of stack for 50,000 groups), far above what
// reading one of them takes with them, also under AddressSanitizer.
constexpr rlim_t kStackBytes = 2 * 1024 * 1024;
constexpr rlim_t kAddressSpaceBytes = 512 * 1024 * 1024;

QString hostile(const QString &name)
{
    return QStringLiteral(LUVE_FIXTURES "/references/hostile/") + name;
}

struct HostileCase
{
    const char *what;
    const char *file;
    const char *message; // a piece of the refusal
};

constexpr HostileCase kCases[] = {
    {"forty chained @string", "string-doubling.bib",
     "In Zeile 19 ergeben die Abkürzungen (@string) zusammen mehr als 8-mal so viel Text"},
    {"one long @string used thousands of times", "string-uses.bib",
     "In Zeile 59 ergeben die Abkürzungen (@string)"},
    {"50,000 nested accent groups", "nested-accents.bib",
     "In Zeile 2 stehen mehr als 64 Klammern ineinander"},
    {"CSL-JSON nested 100,000 deep", "nested-arrays.json", "kein gültiges JSON"},
};

} // namespace

class TestHostile : public QObject
{
    Q_OBJECT

private slots:
    void refused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        for (const HostileCase &c : kCases)
            QTest::newRow(c.what) << QString::fromUtf8(c.file) << QString::fromUtf8(c.message);
    }

    // In the library, on a thread with a small stack.
    void refused()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        std::optional<Result<QList<Reference>>> read;
        QThread *thread = QThread::create([&] { read = readReferenceFile(hostile(file)); });
        thread->setStackSize(uint(kStackBytes));
        thread->start();
        QVERIFY(thread->wait());
        delete thread;
        QVERIFY(read && !read->ok());
        QVERIFY2(
            read->error().startsWith(QStringLiteral("Die Datei „") + file + QStringLiteral("“: ")),
            qPrintable(read->error()));
        QVERIFY2(read->error().contains(message), qPrintable(read->error()));
    }

    // Through the tool, in a child with a limited stack and address space.
    void refusedByTheTool_data() { refused_data(); }
    void refusedByTheTool()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QProcess process;
        process.setChildProcessModifier([] {
            const rlimit stack{kStackBytes, kStackBytes};
            setrlimit(RLIMIT_STACK, &stack);
            // AddressSanitizer reserves terabytes of address space for its shadow memory.
            if (!kSanitized) {
                const rlimit space{kAddressSpaceBytes, kAddressSpaceBytes};
                setrlimit(RLIMIT_AS, &space);
            }
        });
        process.start(QStringLiteral(LUVE_CLI), {QStringLiteral("publications"), hostile(file)});
        QVERIFY(process.waitForFinished(120000));
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(err.contains(message), qPrintable(err));
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }

    // Every file of the folder is one of the cases above.
    void everyFixtureTested()
    {
        QStringList tested;
        for (const HostileCase &c : kCases)
            tested.append(QString::fromUtf8(c.file));
        tested.sort();
        QCOMPARE(QDir(QStringLiteral(LUVE_FIXTURES "/references/hostile")).entryList(QDir::Files),
                 tested);
    }
};

QTEST_GUILESS_MAIN(TestHostile)
#include "tst_hostile.moc"
