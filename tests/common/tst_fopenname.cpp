/*
 * Checks that fopenName gives a narrow path that std::fopen opens as the same file Qt created.
 * Each row makes a file with QFile, writes to it through fopen, then reads it back with QFile. A
 * missing file gives an empty name on Windows and the local 8-bit path elsewhere.
 */
#include "fopenname.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

// A file named in any script can be opened by a library that only knows fopen().
class TestFopenName final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensTheSameFile_data();
    void opensTheSameFile();
    void missingFile();
};

void TestFopenName::opensTheSameFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << u"roster.xls"_s;
    QTest::newRow("Chinese") << u"教师名单.xls"_s;
    QTest::newRow("Chinese folder") << u"导出 2024/名单.xlsx"_s;
    // A code point above 0xFFFF, which GBK cannot encode.
    QTest::newRow("beyond GBK") << u"\U00020000 名单.xls"_s;
}

void TestFopenName::opensTheSameFile()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    // Creates the subfolder when a row's name contains one.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file must exist before fopenName is asked, since on Windows a missing file has no short
    // name.
    file.close();

    const QByteArray narrow = fopenName(path);
    QVERIFY(!narrow.isEmpty());
    // "wb" truncates the empty file, so the read below sees only what fputs writes.
    std::FILE *opened = std::fopen(narrow.constData(), "wb");
    QVERIFY2(opened != nullptr, narrow.constData());
    QCOMPARE(std::fputs("写入", opened) >= 0, true);
    std::fclose(opened);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The narrow literal is written as raw bytes, so this holds only when the source is compiled
    // with UTF-8 narrow strings.
    QCOMPARE(file.readAll(), u"写入"_s.toUtf8());
}

void TestFopenName::missingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"\U00020000 缺少.xls"_s);
#if defined(Q_OS_WIN)
    // Only a file that is there has a short name.
    QCOMPARE(fopenName(path), QByteArray());
#else
    // Off Windows, the name is the path in the local 8-bit encoding, whether or not the file
    // exists.
    QCOMPARE(fopenName(path), QFile::encodeName(path));
#endif
}

QTEST_GUILESS_MAIN(TestFopenName)
#include "tst_fopenname.moc"
