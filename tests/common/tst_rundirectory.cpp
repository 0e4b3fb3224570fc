/*
 * Checks how the server and client pick their run directories. A --root option wins. Otherwise, a
 * bin folder with server/ or user/ beside it is a portable layout, and both programs use the
 * folder above bin. A bin folder with neither is an installed program: its server uses the state
 * folder and its client uses the config home. Each row builds folders and files under a temporary
 * directory, then compares the choices' directory, installed flag and reason with the expected
 * values. Windows has its own rule, checked on plain paths by windowsRule and on a real folder by
 * windowsChoices.
 */
#include "rundirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Where the server and the client keep their files, decided from what lies beside their bin/.
class TestRunDirectory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choices_data();
    void choices();
    void templatesBesideInstalledPrograms();
    void windowsRule_data();
    void windowsRule();
#if defined(Q_OS_WIN)
    void windowsChoices();
#endif
};

void TestRunDirectory::choices_data()
{
    // Folders and files made below a temporary directory; the program runs in `program`.
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("program");
    // An empty root means no --root option was given.
    QTest::addColumn<QString>("root");
    // Expected run directories relative to the temporary directory; "=config" is the user's
    // config home, "=state" the service's folder.
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("client");
    QTest::addColumn<bool>("installedLayout"); // neither server/ nor user/ beside bin/

    QTest::newRow("portable, both folders") << QStringList{u"run/bin"_s, u"run/server"_s, u"run/user"_s}
                                            << QStringList{} << u"run/bin"_s << u""_s << u"run"_s << u"run"_s << false;
    QTest::newRow("portable, server folder only (tests)")
        << QStringList{u"run/bin"_s, u"run/server/log"_s} << QStringList{} << u"run/bin"_s << u""_s << u"run"_s
        << u"run"_s << false;
    QTest::newRow("portable, user folder only") << QStringList{u"run/bin"_s, u"run/user"_s} << QStringList{}
                                                << u"run/bin"_s << u""_s << u"run"_s << u"run"_s << false;
    QTest::newRow("installed in a prefix") << QStringList{u"usr/bin"_s, u"usr/share/tavrelo"_s} << QStringList{}
                                           << u"usr/bin"_s << u""_s << u"=state"_s << u"=config/tavrelo"_s << true;
    // Only folders count: files named server and user beside bin leave it an installed layout.
    QTest::newRow("a file called server is not the layout")
        << QStringList{u"usr/bin"_s} << QStringList{u"usr/server"_s, u"usr/user"_s} << u"usr/bin"_s << u""_s
        << u"=state"_s << u"=config/tavrelo"_s << true;
    // --root wins even here: both programs use data, and installedLayout stays true because
    // isInstalledProgram looks only at the folders. The choices' installed flag is false.
    QTest::newRow("--root wins over an installed layout")
        << QStringList{u"usr/bin"_s, u"data"_s} << QStringList{} << u"usr/bin"_s << u"data"_s << u"data"_s << u"data"_s
        << true;
    QTest::newRow("--root wins over a portable layout")
        << QStringList{u"run/bin"_s, u"run/server"_s, u"data"_s} << QStringList{} << u"run/bin"_s << u"data"_s
        << u"data"_s << u"data"_s << false;
    // A program folder not named bin is used as it is, and its reason names the portable layout.
    QTest::newRow("program outside a bin folder keeps its folder")
        << QStringList{u"tools"_s} << QStringList{} << u"tools"_s << u""_s << u"tools"_s << u"tools"_s << false;
}

void TestRunDirectory::choices()
{
#if defined(Q_OS_WIN)
    // Skips every row on Windows.
    QSKIP("the bin/ layout is Linux's; windowsRule and windowsChoices hold Windows'");
#endif
    QFETCH(QStringList, folders);
    QFETCH(QStringList, files);
    QFETCH(QString, program);
    QFETCH(QString, root);
    QFETCH(QString, server);
    QFETCH(QString, client);
    QFETCH(bool, installedLayout);
    // A choice is expected to be installed only when the layout is installed and no --root was
    // given.
    const bool installed = installedLayout && root.isEmpty();

    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QDir dir(base.path());
    for (const QString &folder : folders)
        QVERIFY(dir.mkpath(folder));
    for (const QString &file : files) {
        QFile made(dir.filePath(file));
        QVERIFY(made.open(QIODevice::WriteOnly));
    }
    // configHome lies under the temporary directory and is never created. The client gets
    // configHome plus "/tavrelo" as its settings home.
    const QString configHome = dir.filePath(u"home/.config"_s);
    // Turns a row's expected value into a path. "=config" is replaced by configHome, "=state"
    // gives TAVRELO_STATE_DIRECTORY unchanged, and anything else is made absolute under the
    // temporary directory and cleaned. For example, "=config/tavrelo" becomes configHome +
    // "/tavrelo".
    const auto expected = [&](QString relative) {
        relative.replace(u"=config"_s, configHome);
        if (relative == u"=state"_s)
            return QStringLiteral(TAVRELO_STATE_DIRECTORY);
        return QDir::cleanPath(dir.absoluteFilePath(relative));
    };
    // A relative --root is taken from the working directory, as the shell user means it.
    const QString rootOption = root.isEmpty() ? root : dir.filePath(root);
    const QString programDirectory = dir.filePath(program);

    const RunDirectoryChoice serverChoice = chooseServerDirectory(rootOption, programDirectory);
    const RunDirectoryChoice clientChoice =
        chooseClientDirectory(rootOption, programDirectory, configHome + u"/tavrelo"_s);
    // isInstalledProgram takes only the program folder, so it is compared with the raw layout
    // flag, not with installed.
    QCOMPARE(isInstalledProgram(programDirectory), installedLayout);
    QCOMPARE(serverChoice.directory, expected(server));
    QCOMPARE(clientChoice.directory, expected(client));
    QCOMPARE(serverChoice.installed, installed);
    QCOMPARE(clientChoice.installed, installed);
    // --help shows the reason: it names the option or the layout that decided.
    const QString reasonMark = !root.isEmpty() ? u"--root"_s : installed ? u"已安装"_s : u"便携"_s;
    QVERIFY2(serverChoice.reason.contains(reasonMark), qPrintable(serverChoice.reason));
    QVERIFY2(clientChoice.reason.contains(reasonMark), qPrintable(clientChoice.reason));
}

void TestRunDirectory::templatesBesideInstalledPrograms()
{
#if defined(Q_OS_WIN)
    // On Windows, share/tavrelo sits in the folder that holds bin. Elsewhere it sits in the prefix
    // above lib/tavrelo/bin: /opt/school/lib/tavrelo/bin gives /opt/school/share/tavrelo.
    const QString programs = u"C:/School/Tavrelo/bin"_s, templates = u"C:/School/Tavrelo/share/tavrelo"_s;
#else
    const QString programs = u"/opt/school/lib/tavrelo/bin"_s, templates = u"/opt/school/share/tavrelo"_s;
#endif
    QCOMPARE(installedTemplateDirectory(programs), templates);
    // The test does not create these paths. The client's reason is expected to name the template
    // folder.
    const RunDirectoryChoice choice = chooseClientDirectory({}, programs, u"/home/a/.config/tavrelo"_s);
    QVERIFY2(choice.reason.contains(templates), qPrintable(choice.reason));
}

void TestRunDirectory::windowsRule_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("templates"); // share\tavrelo\ beside the programs' bin\, as the setup lays out
    QTest::addColumn<bool>("installed");
    // Installed means under a Program Files folder, matched as a whole folder name with any case
    // and either separator. It also means a folder the program cannot write, or templates beside a
    // bin folder. A writable folder, even one named bin, is portable.
    QTest::newRow("portable folder on a data drive") << u"D:/Tavrelo"_s << true << false << false;
    QTest::newRow("under Program Files") << u"C:/Program Files/Tavrelo"_s << false << false << true;
    QTest::newRow("under Program Files, run by an administrator") << u"C:/Program Files/Tavrelo"_s << true << false << true;
    QTest::newRow("under Program Files (x86)") << u"C:/Program Files (x86)/Tavrelo"_s << false << false << true;
    QTest::newRow("native separators, other case") << u"c:\\PROGRAM FILES\\Tavrelo"_s << true << false << true;
    QTest::newRow("a folder only named alike") << u"C:/Program Files Old/Tavrelo"_s << true << false << false;
    QTest::newRow("a folder it cannot write") << u"\\\\school\\share\\Tavrelo"_s << false << false << true;
    QTest::newRow("a bin folder is just a folder") << u"D:/Tavrelo/bin"_s << true << false << false;
    QTest::newRow("the setup pointed at a data drive") << u"D:/Tavrelo/bin"_s << true << true << true;
}

void TestRunDirectory::windowsRule()
{
    QFETCH(QString, program);
    QFETCH(bool, writable);
    QFETCH(bool, templates);
    QFETCH(bool, installed);
    // The Program Files folders are passed in, and this slot has no platform guard, so the rule is
    // checked on every platform.
    const QStringList programFiles{u"C:/Program Files"_s, u"C:/Program Files (x86)"_s};
    QCOMPARE(isInstalledWindowsProgram(program, programFiles, writable, templates), installed);
}

#if defined(Q_OS_WIN)
// The programs' own folder holds server\ and user\ when it is writable; nothing climbs out of a bin\.
void TestRunDirectory::windowsChoices()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString program = QDir(base.path()).filePath(u"bin"_s);
    QVERIFY(QDir().mkpath(program));
    // With no --root, a writable bin folder on Windows is portable, and both programs use the bin
    // folder itself.
    const RunDirectoryChoice server = chooseServerDirectory({}, program);
    QCOMPARE(server.directory, QDir(program).absolutePath());
    QVERIFY(!server.installed);
    QVERIFY2(server.reason.contains(u"便携"_s), qPrintable(server.reason));
    QCOMPARE(chooseClientDirectory({}, program, userSettingsHome()).directory, QDir(program).absolutePath());
    // The Windows settings home must end in "/Tavrelo", with a capital T.
    QVERIFY2(userSettingsHome().endsWith(u"/Tavrelo"_s), qPrintable(userSettingsHome()));
}
#endif

QTEST_GUILESS_MAIN(TestRunDirectory)
#include "tst_rundirectory.moc"
