/*
 * Checks replaceFile, which moves a finished ".part" file onto its destination, with and without
 * an older file there and under ASCII and Chinese names. It also checks that a failed replace
 * leaves the old destination as it was. Each test uses its own QTemporaryDir, removed when it goes
 * out of scope.
 */
#include "replacefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A finished file takes its destination's place in one step, under a Chinese name too.
class TestReplaceFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replaces_data();
    void replaces();
    void missingSourceLeavesDestination();
};

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failing QVERIFY or QCOMPARE here is recorded but returns only from this helper; the
    // calling test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A missing file reads as "(missing)", which no test writes, so a comparison shows the absence
    // plainly.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

void TestReplaceFile::replaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("destinationExists");
    QTest::newRow("new file") << u"copy.mdb"_s << false;
    QTest::newRow("over an older file") << u"copy.mdb"_s << true;
    QTest::newRow("Chinese name, new") << u"2026年12月13日.mdb"_s << false;
    QTest::newRow("Chinese name, over an older file") << u"2026年12月13日.mdb"_s << true;
}

void TestReplaceFile::replaces()
{
    QFETCH(QString, name);
    QFETCH(bool, destinationExists);
    QTemporaryDir dir;
    const QString destination = dir.filePath(name);
    const QString partial = destination + u".part"_s;
    if (destinationExists)
        write(destination, "old");
    write(partial, "new");

    QVERIFY(replaceFile(partial, destination));
    QCOMPARE(contents(destination), QByteArray("new"));
    // The partial file must be gone, so the replace is a move rather than a copy.
    QVERIFY(!QFile::exists(partial));
}

void TestReplaceFile::missingSourceLeavesDestination()
{
    QTemporaryDir dir;
    const QString destination = dir.filePath(u"名单.xlsx"_s);
    write(destination, "old");
    // With no source, replaceFile returns false and the destination keeps "old".
    QVERIFY(!replaceFile(destination + u".part"_s, destination));
    QCOMPARE(contents(destination), QByteArray("old"));
}

QTEST_GUILESS_MAIN(TestReplaceFile)
#include "tst_replacefile.moc"
