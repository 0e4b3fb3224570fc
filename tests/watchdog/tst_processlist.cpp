/*
 * Checks processIdsOfProgram, isProgramRunning, startProgramDetached and ProgramWatch against real
 * processes in one temporary directory shared by the whole test case. Each test copies sleep to
 * the paths it needs and starts it through m_running or detached, then asks the functions about a
 * path. Cleanup kills m_running and anything left running from a/server or w/start, so each test
 * begins with none of them running. The rows show that matching follows the program file: unclean
 * paths and links to it count, the same name elsewhere does not, and a file replaced while running
 * still matches.
 */
#include "processlist.h"
#include "programwatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

// Copies of `sleep` named like our programs stand in for them: what counts is the program file.
class tst_ProcessList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void countsOnlyThatProgramFile_data();
    void countsOnlyThatProgramFile();
    void replacedProgramFileStillCounts();
    void endedProcessNoLongerCounts();
    void startsDetachedInItsOwnDirectory();
    void watchStartsOnlyWhenMissing();

private:
    QString copyOfSleep(const QString &relativePath) const;
    void killDetached(const QString &programFilePath);

    QTemporaryDir m_dir;
    QString m_sleep;
    QProcess m_running;
};

void tst_ProcessList::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_sleep = QStandardPaths::findExecutable(u"sleep"_s);
    QVERIFY2(!m_sleep.isEmpty(), "sleep is needed");
}

void tst_ProcessList::cleanup()
{
    m_running.kill();
    m_running.waitForFinished();
    // Detached processes are not children of m_running, so they are found by program file and
    // killed here.
    killDetached(m_dir.filePath(u"a/server"_s));
    killDetached(m_dir.filePath(u"w/start"_s));
}

QString tst_ProcessList::copyOfSleep(const QString &relativePath) const
{
    const QString path = m_dir.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::copy refuses to overwrite an existing file, and m_dir keeps earlier tests' copies, so
    // the old one is removed first.
    QFile::remove(path);
    if (!QFile::copy(m_sleep, path))
        return {};
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

void tst_ProcessList::killDetached(const QString &programFilePath)
{
    for (qint64 id : processIdsOfProgram(programFilePath))
        ::kill(static_cast<pid_t>(id), SIGKILL);
    // SIGKILL only asks for the end; the process can stay listed briefly, so this polls until none
    // remains.
    QTRY_VERIFY(!isProgramRunning(programFilePath));
}

void tst_ProcessList::countsOnlyThatProgramFile_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("counted");
    QTest::newRow("the program file") << u"a/server"_s << true;
    // The b directory exists because the test copies b/server, so this path resolves to a/server.
    QTest::newRow("the same file, unclean path") << u"b/../a/./server"_s << true;
    QTest::newRow("a link to it") << u"link/server"_s << true;
    QTest::newRow("same name, other directory") << u"b/server"_s << false;
    // The c directory never exists: a path that cannot be resolved counts nothing, even with a
    // matching name.
    QTest::newRow("same name, no such file") << u"c/server"_s << false;
    QTest::newRow("other name, same directory") << u"a/start"_s << false;
}

void tst_ProcessList::countsOnlyThatProgramFile()
{
    QFETCH(QString, asked);
    QFETCH(bool, counted);
    const QString program = copyOfSleep(u"a/server"_s);
    QVERIFY(!copyOfSleep(u"b/server"_s).isEmpty());
    QVERIFY(!copyOfSleep(u"a/start"_s).isEmpty());
    QDir().mkpath(m_dir.filePath(u"link"_s));
    // On later rows the link already exists and QFile::link fails, but the earlier link still
    // points at the same a/server path.
    QFile::link(program, m_dir.filePath(u"link/server"_s));

    m_running.start(program, {u"30"_s});
    QVERIFY(m_running.waitForStarted());
    QCOMPARE(isProgramRunning(m_dir.filePath(asked)), counted);
    // Both functions are asked, so the yes or no answer and the id list must agree on m_running's
    // process.
    QCOMPARE(processIdsOfProgram(m_dir.filePath(asked)).contains(m_running.processId()), counted);
}

void tst_ProcessList::replacedProgramFileStillCounts()
{
    // A new build copied over a running program: the process still is that program.
    const QString program = copyOfSleep(u"a/server"_s);
    m_running.start(program, {u"30"_s});
    QVERIFY(m_running.waitForStarted());
    // The running file is removed and then a different file takes its path; both checks must still
    // find the process.
    QVERIFY(QFile::remove(program));
    QVERIFY(isProgramRunning(program));
    QCOMPARE(copyOfSleep(u"a/server"_s), program);
    QVERIFY(isProgramRunning(program));
}

void tst_ProcessList::endedProcessNoLongerCounts()
{
    const QString program = copyOfSleep(u"a/server"_s);
    m_running.start(program, {u"30"_s});
    QVERIFY(m_running.waitForStarted());
    QVERIFY(isProgramRunning(program));
    m_running.kill();
    QVERIFY(m_running.waitForFinished());
    QVERIFY(!isProgramRunning(program));
}

void tst_ProcessList::startsDetachedInItsOwnDirectory()
{
    const QString program = copyOfSleep(u"a/server"_s);
    QVERIFY(startProgramDetached(program, {u"30"_s}));
    QTRY_VERIFY(isProgramRunning(program));
    const QList<qint64> ids = processIdsOfProgram(program);
    QCOMPARE(ids.size(), 1);
    // Canonical paths on both sides, so links in the temporary path cannot make one directory look
    // like two.
    QCOMPARE(QFileInfo(u"/proc/%1/cwd"_s.arg(ids.constFirst())).canonicalFilePath(),
             QFileInfo(m_dir.filePath(u"a"_s)).canonicalFilePath());
    QVERIFY(!startProgramDetached(m_dir.filePath(u"a/missing"_s)));
}

void tst_ProcessList::watchStartsOnlyWhenMissing()
{
    const QString program = copyOfSleep(u"w/start"_s);
    // A process of the same name elsewhere does not count as the watched program.
    m_running.start(copyOfSleep(u"b/start"_s), {u"30"_s});
    QVERIFY(m_running.waitForStarted());

    ProgramWatch watch(program, {u"30"_s});
    // check() returns true when it started the program and false when the program was already
    // running.
    QVERIFY(watch.check());
    QTRY_VERIFY(isProgramRunning(program));
    QVERIFY(!watch.check());
    QCOMPARE(processIdsOfProgram(program).size(), 1);

    killDetached(program);
    QVERIFY(watch.check());
    QTRY_VERIFY(isProgramRunning(program));
}

QTEST_GUILESS_MAIN(tst_ProcessList)
#include "tst_processlist.moc"
