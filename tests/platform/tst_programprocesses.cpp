#include "processlist.h"
#include "programwatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

using namespace Qt::StringLiterals;

// Windows' live process list: copies of a stand-in program named like ours run in temporary
// folders; the image name counts exactly as written, and only in the program's own folder.
class TestProgramProcesses final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void countsOnlyThatProgramFile_data();
    void countsOnlyThatProgramFile();
    void imageNameInOtherCaseIsNotCounted();
    void startsDetachedInItsOwnDirectory();
    void watchStartsOnlyWhenMissing();

private:
    QString copyOfStandIn(const QString &relativePath) const;
    void endAll(const QString &programFilePath);

    // Shared by all tests, so copies made by earlier tests may still lie in it.
    QTemporaryDir m_dir;
    // Reused by each test; cleanup kills it and waits for it so the next start finds it free.
    QProcess m_running;
};

void TestProgramProcesses::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QFile::exists(QStringLiteral(TAVRELO_STANDIN)));
}

void TestProgramProcesses::cleanup()
{
    m_running.kill();
    m_running.waitForFinished();
    // Only these two program files are started other than through m_running, so only they need
    // ending.
    endAll(m_dir.filePath(u"a/server.exe"_s));
    endAll(m_dir.filePath(u"w/start.exe"_s));
}

QString TestProgramProcesses::copyOfStandIn(const QString &relativePath) const
{
    const QString path = m_dir.filePath(relativePath);
    // remove clears any earlier copy, because QFile::copy does not overwrite an existing file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    // An empty string marks a failed copy.
    return QFile::copy(QStringLiteral(TAVRELO_STANDIN), path) ? path : QString();
}

void TestProgramProcesses::endAll(const QString &programFilePath)
{
    // Ends each process of that file, waiting up to ten seconds for each one to exit.
    for (qint64 id : processIdsOfProgram(programFilePath)) {
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, DWORD(id))) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 10000);
            CloseHandle(process);
        }
    }
    // QTRY_VERIFY retries for a while, since an ended process may still show in the list.
    QTRY_VERIFY(!isProgramRunning(programFilePath));
}

void TestProgramProcesses::countsOnlyThatProgramFile_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("counted");
    QTest::newRow("the program file") << u"a/server.exe"_s << true;
    QTest::newRow("the same file, unclean path") << u"b/../a/./server.exe"_s << true;
    QTest::newRow("the same file, native separators") << u"a\\server.exe"_s << true;
    // Only the folder's case differs, and the file system finds the same folder either way.
    QTest::newRow("the folder written in other case") << u"A/server.exe"_s << true;
    QTest::newRow("same name, other folder") << u"b/server.exe"_s << false;
    QTest::newRow("other name, same folder") << u"a/start.exe"_s << false;
}

void TestProgramProcesses::countsOnlyThatProgramFile()
{
    QFETCH(QString, asked);
    QFETCH(bool, counted);
    const QString program = copyOfStandIn(u"a/server.exe"_s);
    QVERIFY(!copyOfStandIn(u"b/server.exe"_s).isEmpty());
    QVERIFY(!copyOfStandIn(u"a/start.exe"_s).isEmpty());

    m_running.start(program, {u"30"_s});
    QVERIFY(m_running.waitForStarted());
    const QString askedPath = m_dir.path() + u'/' + asked;
    // QTRY_COMPARE polls because a new process may not yet show in the list.
    QTRY_COMPARE(isProgramRunning(askedPath), counted);
    // The id check confirms that the count came from the process started here, not from a
    // leftover.
    QCOMPARE(processIdsOfProgram(askedPath).contains(m_running.processId()), counted);
}

// "Server.exe" is another image name than "server.exe", though the file system finds both.
void TestProgramProcesses::imageNameInOtherCaseIsNotCounted()
{
    const QString program = copyOfStandIn(u"c/Server.exe"_s);
    m_running.start(program, {u"30"_s});
    QVERIFY(m_running.waitForStarted());
    QTRY_VERIFY(isProgramRunning(program));
    QVERIFY(!isProgramRunning(m_dir.filePath(u"c/server.exe"_s)));
}

void TestProgramProcesses::startsDetachedInItsOwnDirectory()
{
    const QString program = copyOfStandIn(u"a/server.exe"_s);
    const QString told = m_dir.filePath(u"folder.txt"_s);
    QVERIFY(startProgramDetached(program, {u"30"_s, QDir::toNativeSeparators(told)}));
    QTRY_VERIFY(isProgramRunning(program));
    QCOMPARE(processIdsOfProgram(program).size(), 1);
    QTRY_VERIFY(QFileInfo(told).size() > 0);
    QFile folder(told);
    QVERIFY(folder.open(QIODevice::ReadOnly));
    // Both sides are lower-cased and given forward slashes, since the folder may come back in
    // another case or with native separators.
    QCOMPARE(QDir::fromNativeSeparators(QString::fromLocal8Bit(folder.readAll())).toLower(),
             QDir::fromNativeSeparators(QDir(m_dir.filePath(u"a"_s)).absolutePath()).toLower());
    // A program file that does not exist must make the start report failure.
    QVERIFY(!startProgramDetached(m_dir.filePath(u"a/missing.exe"_s)));
}

void TestProgramProcesses::watchStartsOnlyWhenMissing()
{
    const QString program = copyOfStandIn(u"w/start.exe"_s);
    // A process of the same name elsewhere does not count as the watched program.
    m_running.start(copyOfStandIn(u"b/start.exe"_s), {u"30"_s});
    QVERIFY(m_running.waitForStarted());

    ProgramWatch watch(program, {u"30"_s});
    // With no copy of w/start.exe running, check starts it and returns true; the b/start.exe
    // process does not count.
    QVERIFY(watch.check());
    QTRY_VERIFY(isProgramRunning(program));
    // With the program running, check starts nothing and returns false, leaving exactly one
    // process.
    QVERIFY(!watch.check());
    QCOMPARE(processIdsOfProgram(program).size(), 1);

    endAll(program);
    // Once every process is ended, check starts the program again.
    QVERIFY(watch.check());
    QTRY_VERIFY(isProgramRunning(program));
}

QTEST_GUILESS_MAIN(TestProgramProcesses)
#include "tst_programprocesses.moc"
