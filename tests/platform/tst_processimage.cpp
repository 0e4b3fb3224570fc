/*
 * A table-driven test of isImageOfProgram. It takes a process's image name and image path, the
 * program file path, and a path style, and says whether that process counts as the program. The
 * rows show the rule: the image name must match the program's file name exactly, including case,
 * and the path must name that same file. Only under Windows style may the folder differ in case.
 */
#include "processlist.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Which running process counts as the program file the server or the start program looks for.
class TestProcessImage final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rule_data();
    void rule();
};

void TestProcessImage::rule_data()
{
    QTest::addColumn<QString>("imageName");
    QTest::addColumn<QString>("imagePath");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<bool>("counted");

    // The program is written with forward slashes while the image paths use backslashes, so the
    // Windows rows also show that separators do not matter.
    const QString windowsProgram = u"C:/学校/Tavrelo/server.exe"_s;
    QTest::newRow("windows: the program file")
        << u"server.exe"_s << u"C:\\学校\\Tavrelo\\server.exe"_s << windowsProgram << true << true;
    QTest::newRow("windows: image name in other case")
        << u"Server.exe"_s << u"C:\\学校\\Tavrelo\\Server.exe"_s << windowsProgram << true << false;
    QTest::newRow("windows: upper-case extension")
        << u"server.EXE"_s << u"C:\\学校\\Tavrelo\\server.EXE"_s << windowsProgram << true << false;
    QTest::newRow("windows: folder in other case")
        << u"server.exe"_s << u"c:\\学校\\TAVRELO\\server.exe"_s << windowsProgram << true << true;
    QTest::newRow("windows: same name, other folder")
        << u"server.exe"_s << u"C:\\其他\\server.exe"_s << windowsProgram << true << false;
    QTest::newRow("windows: other program in the folder")
        << u"start.exe"_s << u"C:\\学校\\Tavrelo\\start.exe"_s << windowsProgram << true << false;
    // Name and path must agree: a matching name with a path to another file does not count.
    QTest::newRow("windows: name reported apart from its path")
        << u"server.exe"_s << u"C:\\学校\\Tavrelo\\client.exe"_s << windowsProgram << true << false;
    QTest::newRow("windows: a longer name ending alike")
        << u"myserver.exe"_s << u"C:\\学校\\Tavrelo\\myserver.exe"_s << windowsProgram << true << false;
    // Without a readable path, the name alone is never enough.
    QTest::newRow("windows: no path readable") << u"server.exe"_s << u""_s << windowsProgram << true << false;

    const QString linuxProgram = u"/srv/tavrelo/bin/server"_s;
    QTest::newRow("linux: the program file")
        << u"server"_s << u"/srv/tavrelo/bin/server"_s << linuxProgram << false << true;
    QTest::newRow("linux: folder in other case")
        << u"server"_s << u"/srv/Tavrelo/bin/server"_s << linuxProgram << false << false;
    QTest::newRow("linux: name in other case")
        << u"Server"_s << u"/srv/tavrelo/bin/Server"_s << linuxProgram << false << false;
    // Dot and dot-dot segments are resolved before comparing, so this path names the program file
    // itself.
    QTest::newRow("linux: unclean path") << u"server"_s << u"/srv/tavrelo/bin/../bin/./server"_s << linuxProgram
                                         << false << true;
    QTest::newRow("linux: no executable (a zombie)") << u""_s << u""_s << linuxProgram << false << false;
}

void TestProcessImage::rule()
{
    QFETCH(QString, imageName);
    QFETCH(QString, imagePath);
    QFETCH(QString, program);
    QFETCH(bool, windows);
    QFETCH(bool, counted);
    // The bool column picks the path style, so both rule sets run whatever the platform.
    QCOMPARE(isImageOfProgram({imageName, imagePath}, program, windows ? PathStyle::Windows : PathStyle::Posix),
             counted);
}

QTEST_GUILESS_MAIN(TestProcessImage)
#include "tst_processimage.moc"
