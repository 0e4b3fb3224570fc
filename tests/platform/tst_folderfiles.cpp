/*
 * Tests createNewFile, openToAppend and FileLock against whatever already stands at a path. Each
 * test works in its own temporary folder and may plant a file, a link or a dangling link there. It
 * then checks the call's result, and also checks that nothing outside the named path was written
 * or created. The lock test holds two FileLock objects on one path in this process and frees the
 * first by destroying it.
 */
#include "filelock.h"
#include "newfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The server's files in a folder another account may write: made new and never through a link,
// appended to never through a link, and locked by the system for as long as the holder lives.
class TestFolderFiles final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newFileNeverReplacesOrFollows_data();
    void newFileNeverReplacesOrFollows();
    void appendNeverFollowsALink();
    void lockIsHeldOnceAndFreedWithItsHolder();
};

void TestFolderFiles::newFileNeverReplacesOrFollows_data()
{
    QTest::addColumn<QString>("standing"); // what is at the name already
    QTest::addColumn<bool>("made");
    // An empty standing means nothing is planted; this is the only row where the file must be
    // made.
    QTest::newRow("nothing") << QString() << true;
    QTest::newRow("a file") << u"file"_s << false;
    QTest::newRow("a link to a file") << u"link"_s << false;
    QTest::newRow("a link to nothing") << u"dangling"_s << false;
}

void TestFolderFiles::newFileNeverReplacesOrFollows()
{
    QFETCH(QString, standing);
    QFETCH(bool, made);
    QTemporaryDir folder;
    const QString target = folder.filePath(u"target"_s);
    QFile outside(target);
    // The link target gets known content so that each row can check afterwards that it was neither
    // truncated nor overwritten.
    QVERIFY(outside.open(QIODevice::WriteOnly) && outside.write("kept") == 4);
    outside.close();
    const QString name = folder.filePath(u"new"_s);
    // Where the system refuses to make a link, the row skips instead of passing without testing
    // anything.
    if (standing == u"file"_s)
        QVERIFY(QFile::copy(target, name));
    else if (standing == u"link"_s && !QFile::link(target, name))
        QSKIP("this system makes no links here");
    else if (standing == u"dangling"_s && !QFile::link(folder.filePath(u"absent"_s), name))
        QSKIP("this system makes no links here");

    QFile file;
    // An empty returned string means the file was made and opened.
    const QString error = createNewFile(file, name, NewFileMode::OwnerOnly);
    QCOMPARE(error.isEmpty(), made);
    if (made) {
        QVERIFY(file.isOpen());
        QCOMPARE(file.write("new"), 3);
    }
    file.close();
    // Following the dangling link would create the absent name, so its absence shows that the link
    // was not followed.
    QVERIFY(!QFile::exists(folder.filePath(u"absent"_s)));
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept"));
#if defined(Q_OS_UNIX)
    // Masking out the owner's read and write bits must leave nothing, so no group, other or
    // execute bit may be set.
    if (made)
        QCOMPARE(QFile::permissions(name) &
                     ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());
#endif
}

void TestFolderFiles::appendNeverFollowsALink()
{
    QTemporaryDir folder;
    const QString target = folder.filePath(u"target"_s);
    const QString log = folder.filePath(u"log"_s);
    QFile file;
    // The two opens, first with the flag true and then with it false, must both append, so the log
    // holds the two lines in order.
    QVERIFY(openToAppend(file, log, true));
    QCOMPARE(file.write("one\n"), 4);
    file.close();
    QVERIFY(openToAppend(file, log, false));
    QCOMPARE(file.write("two\n"), 4);
    file.close();
    QFile written(log);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("one\ntwo\n"));

    if (!QFile::link(target, folder.filePath(u"linked"_s)))
        QSKIP("this system makes no links here");
    // Opening through a link must fail, and the attempt must not create the link's target.
    QVERIFY(!openToAppend(file, folder.filePath(u"linked"_s), true));
    QVERIFY(!QFile::exists(target));
}

void TestFolderFiles::lockIsHeldOnceAndFreedWithItsHolder()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"server.lock"_s);
    auto first = std::make_unique<FileLock>(path);
    FileLock second(path);
    QCOMPARE(first->tryLock(), FileLock::Result::Locked);
    QCOMPARE(first->tryLock(), FileLock::Result::Locked); // held here already
    QCOMPARE(second.tryLock(), FileLock::Result::HeldElsewhere);
    // holder() describes the process holding the lock; here that is this test's own process, so it
    // carries this process id.
    QVERIFY(second.holder().contains(QString::number(QCoreApplication::applicationPid())));
    first.reset(); // as when its process ends
    QCOMPARE(second.tryLock(), FileLock::Result::Locked);
    // Freeing the lock leaves the lock file in place; only the hold on it goes.
    QVERIFY(QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestFolderFiles)
#include "tst_folderfiles.moc"
