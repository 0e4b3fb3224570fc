/*
 * Checks prepareUserSettings, which takes a run directory and a share directory and makes the
 * user's sys_setup.dgg from the read-only template. Each row builds a fresh temporary tree, with
 * or without the template and with or without an existing user file. It then checks the ready
 * flag, the file's bytes afterwards and which path the message names. For a fresh copy it also
 * checks the file's permissions.
 */
#include "firststart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only if the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A marker no row writes, so a file that does not exist compares unequal to any real content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// An installed client's settings file: made from the installed template once, then the user's.
class TestFirstStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settingsFile_data();
    void settingsFile();
};

void TestFirstStart::settingsFile_data()
{
    QTest::addColumn<bool>("templateThere");
    QTest::addColumn<QByteArray>("userFile"); // empty: none yet
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QByteArray>("afterwards");

    QTest::newRow("first start copies the template") << true << QByteArray() << true << QByteArray("template");
    QTest::newRow("the user's file is never overwritten")
        << true << QByteArray("changed by the user") << true << QByteArray("changed by the user");
    QTest::newRow("the user's file stays without a template")
        << false << QByteArray("changed by the user") << true << QByteArray("changed by the user");
    // With neither template nor user file, ready is false, no file appears and the message names
    // the template path.
    QTest::newRow("no template: said, nothing made") << false << QByteArray() << false << QByteArray("<missing>");
}

void TestFirstStart::settingsFile()
{
    QFETCH(bool, templateThere);
    QFETCH(QByteArray, userFile);
    QFETCH(bool, ready);
    QFETCH(QByteArray, afterwards);

    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QDir dir(base.path());
    QVERIFY(dir.mkpath(u"share/tavrelo"_s));
    const QString templatePath = dir.filePath(u"share/tavrelo/sys_setup.dgg"_s);
    if (templateThere) {
        QVERIFY(writeFile(templatePath, "template"));
        // Installed templates belong to root; users may only read them.
        QVERIFY(QFile::setPermissions(templatePath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    const QString runDirectory = dir.filePath(u"config/tavrelo"_s);
    // The user's copy sits under user/ in the run directory. The test creates that subdirectory
    // only when it writes a file there first.
    const QString settings = runDirectory + u"/user/sys_setup.dgg"_s;
    if (!userFile.isEmpty()) {
        QVERIFY(dir.mkpath(u"config/tavrelo/user"_s));
        QVERIFY(writeFile(settings, userFile));
    }

    const FirstStartResult result = prepareUserSettings(runDirectory, dir.filePath(u"share/tavrelo"_s));
    QCOMPARE(result.ready, ready);
    QCOMPARE(readFile(settings), afterwards);
    // On success the message names the user's file; on failure it names the template path.
    // QVERIFY2 prints the message when this does not hold.
    QVERIFY2(result.message.contains(ready ? settings : templatePath), qPrintable(result.message));
    // The client saves geometry and address into its copy, which only its owner may read.
    if (ready)
        QVERIFY(QFileInfo(settings).isWritable());
    // Only a freshly copied file has its mode checked. After masking the ReadUser/WriteUser bits,
    // which describe the current user rather than the file's mode, exactly owner read and write
    // remain. The template's read bits for group and others are therefore not carried over.
    if (userFile.isEmpty() && ready)
        QCOMPARE(QFile::permissions(settings) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
}

QTEST_GUILESS_MAIN(TestFirstStart)
#include "tst_firststart.moc"
