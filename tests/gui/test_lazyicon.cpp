// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/lazyicon.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

using namespace luve;

class TestLazyIcon : public QObject
{
    Q_OBJECT

private slots:
    void answersLikeTheFileIcon_data();
    void answersLikeTheFileIcon();
};

void TestLazyIcon::answersLikeTheFileIcon_data()
{
    QTest::addColumn<int>("extent");
    QTest::addColumn<QIcon::Mode>("mode");

    QTest::newRow("smaller") << 16 << QIcon::Normal;
    QTest::newRow("its own size") << 128 << QIcon::Normal;
    QTest::newRow("larger is not enlarged") << 256 << QIcon::Normal;
    QTest::newRow("disabled") << 32 << QIcon::Disabled;
}

// The icon is made before its file exists: what it says of itself must not need the file,
// and what it draws later is what an icon read at once from the file draws.
void TestLazyIcon::answersLikeTheFileIcon()
{
    QFETCH(int, extent);
    QFETCH(QIcon::Mode, mode);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("icon.png"));
    const QIcon lazy = lazyIcon(path, QSize(128, 128));
    QVERIFY(!lazy.isNull());
    QCOMPARE(lazy.availableSizes(), QList<QSize>{QSize(128, 128)});
    const QSize wanted(extent, extent);

    QVERIFY(QFile::copy(QStringLiteral(LUVE_SOURCE_DIR "/src/app/lumaverbund.png"), path));
    const QIcon eager(path);
    QCOMPARE(lazy.actualSize(wanted, mode), eager.actualSize(wanted, mode));
    const QImage drawn = lazy.pixmap(wanted, mode).toImage();
    QVERIFY(!drawn.isNull());
    QCOMPARE(drawn, eager.pixmap(wanted, mode).toImage());
}

QTEST_MAIN(TestLazyIcon)
#include "test_lazyicon.moc"
