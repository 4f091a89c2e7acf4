// SPDX-License-Identifier: GPL-3.0-or-later
// Write, read, and the same entry comes back: over ten thousand generated entries.

#include "carried.h"
#include "entrygenerator.h"

#include "markup/export.h"
#include "projectfile/reader.h"
#include "projectfile/unsavable.h"
#include "projectfile/writer.h"

#include <QLocale>
#include <QTest>

using namespace luve;

namespace {

constexpr int kEntries = 10000;
const QDateTime kMoment = QDateTime(QDate(2004, 12, 13), QTime(9, 5, 7));

// The grid as it comes back: filled rows close up from row 1, followed by three empty rows.
Grid closedUp(const Grid &grid)
{
    Grid out(grid.columnCount());
    int filled = 0;
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (grid.isRowEmpty(row))
            continue;
        ++filled;
        out.setRowCount(std::max(filled + 4, Grid::kInitialRowCount));
        for (int column = 0; column < grid.columnCount(); ++column)
            out.setCell(column, filled, grid.cell(column, row));
    }
    return out;
}

QString gridDifference(const char *name, const Grid &expected, const Grid &actual)
{
    if (expected.rowCount() != actual.rowCount())
        return QStringLiteral("%1: %2 rows expected, %3 read")
            .arg(QLatin1StringView(name))
            .arg(expected.rowCount())
            .arg(actual.rowCount());
    for (int row = 1; row < expected.rowCount(); ++row) {
        for (int column = 0; column < expected.columnCount(); ++column) {
            if (expected.cell(column, row) != actual.cell(column, row))
                return QStringLiteral("%1 (%2, %3): wrote \"%4\", read \"%5\"")
                    .arg(QLatin1StringView(name))
                    .arg(column)
                    .arg(row)
                    .arg(expected.cell(column, row), actual.cell(column, row));
        }
    }
    return {};
}

// Every field but the description, as reading promises to give it back.
QString fieldDifference(const ProjectRecord &written, const ProjectRecord &read)
{
    const std::array<std::tuple<const char *, const QString *, const QString *>, 6> single = {{
        {"fbnr", &written.fbnr, &read.fbnr},
        {"instkenn", &written.instkenn, &read.instkenn},
        {"abkenn", &written.abkenn, &read.abkenn},
        {"laufnr", &written.laufnr, &read.laufnr},
        {"drittmittel", &written.drittmittel, &read.drittmittel},
        {"Name", &written.Name, &read.Name},
    }};
    for (const auto &[name, w, r] : single) {
        if (*w != *r)
            return QStringLiteral("%1: wrote \"%2\", read \"%3\"")
                .arg(QLatin1StringView(name), *w, *r);
    }
    QStringList keywords = written.Register;
    keywords.removeAll(QString());
    if (keywords != read.Register)
        return QStringLiteral("Register: wrote [%1], read [%2]")
            .arg(keywords.join(u'|'), read.Register.join(u'|'));
    QString grids =
        gridDifference("wissenschaftler", closedUp(written.wissenschaftler), read.wissenschaftler);
    if (grids.isEmpty())
        grids = gridDifference("veroeffentlichungen", closedUp(written.veroeffentlichungen),
                               read.veroeffentlichungen);
    return grids;
}

Result<QByteArray> fileBytes(const ProjectRecord &record)
{
    return projectFileBytes(record, kMoment, QLocale(QLocale::German, QLocale::Germany));
}

QByteArray refusal(int entry, const Result<QByteArray> &bytes)
{
    return bytes.ok() ? QByteArray()
                      : QStringLiteral("entry %1: %2").arg(entry).arg(bytes.error()).toUtf8();
}

} // namespace

class tst_RoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void entriesComeBack();
    void savingAgainChangesNothing();
};

// Values the markup carries exactly: every field, and the description's characters with their
// bold, italic, script level and Greek letters.
void tst_RoundTrip::entriesComeBack()
{
    gen::Rng rng(20041213);
    for (int i = 0; i < kEntries; ++i) {
        const ProjectRecord entry = gen::arbitraryEntry(rng, false);
        const Result<QByteArray> bytes = fileBytes(entry);
        QVERIFY2(bytes.ok(), refusal(i, bytes).constData());
        const OpenedFile opened = parseProjectFile(bytes.value());
        QVERIFY2(opened.warnings.isEmpty(),
                 qPrintable(QStringLiteral("entry %1: %2").arg(i).arg(opened.warnings.join(u' '))));
        QString difference = fieldDifference(entry, opened.record);
        if (difference.isEmpty())
            difference = carried::difference(entry.rtftext, opened.record.rtftext);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("entry %1: %2\nmarkup: %3")
                                                      .arg(i)
                                                      .arg(difference, rtf2html(entry.rtftext))));
    }
}

// Descriptions with everything users type (line breaks, '<', '&', paragraph marks, text that
// looks like tags) need not come back as typed, but from the first save on, opening and saving
// again gives the same bytes: nothing drifts, however often a file is opened and saved.
void tst_RoundTrip::savingAgainChangesNothing()
{
    gen::Rng rng(19700101);
    for (int i = 0; i < kEntries; ++i) {
        // Text that would read back as tags or entities is refused by the writer; the entry is
        // saved as Ersetzen leaves it, the rest of what users type as it stands.
        const ProjectRecord entry = replaceUnsavable(gen::arbitraryEntry(rng, true));
        const Result<QByteArray> first = fileBytes(entry);
        QVERIFY2(first.ok(), refusal(i, first).constData());
        const OpenedFile once = parseProjectFile(first.value());
        const QString difference = fieldDifference(entry, once.record);
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("entry %1: %2").arg(i).arg(difference)));

        const Result<QByteArray> second = fileBytes(once.record);
        QVERIFY2(second.ok(), refusal(i, second).constData());
        const Result<QByteArray> third = fileBytes(parseProjectFile(second.value()).record);
        QVERIFY2(third.ok(), refusal(i, third).constData());
        QVERIFY2(second.value() == third.value(),
                 qPrintable(QStringLiteral("entry %1 changed on its second save:\n%2\n---\n%3")
                                .arg(i)
                                .arg(QString::fromLatin1(second.value()),
                                     QString::fromLatin1(third.value()))));
    }
}

QTEST_GUILESS_MAIN(tst_RoundTrip)
#include "tst_roundtrip.moc"
