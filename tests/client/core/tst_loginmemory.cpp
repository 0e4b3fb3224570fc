#include "loginmemory.h"
#include "passwordstore.h"
#include "secretservice.h"
#include "settingsdocument.h"
#include "setuppasswordmemory.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// The remembered login against a real Secret Service of the test's own: the password never stays
// in the settings file, and a desk without a store says so.
class TestLoginMemory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void remember_data();
    void remember();
    void clearPasswordMovesToStore();
    void desksKeepTheirOwn();
    void olderFileBecomesOwnerOnly();
    void setupPasswordMovesToStore();
    void withoutStore_data();
    void withoutStore(); // ends the store
    void setupPasswordWithoutStore();

private:
    QString settingsFile(const QString &name = u"sys_setup.dgg"_s) const;
    QString stored(const QString &file);

    SecretService m_service;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLoginMemory::initTestCase()
{
    QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
}

void TestLoginMemory::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    for (const QString &name : {u"sys_setup.dgg"_s, u"other.dgg"_s})
        QVERIFY(QFile::copy(QStringLiteral(TAVRELO_RESOURCES "/sys_setup.dgg"), settingsFile(name)));
}

QString TestLoginMemory::settingsFile(const QString &name) const
{
    return QDir(m_dir->path()).filePath(name);
}

// What the store holds for that settings file; jobs run in order, so earlier writes are done.
QString TestLoginMemory::stored(const QString &file)
{
    PasswordStore store(file);
    QSignalSpy read(&store, &PasswordStore::passwordRead);
    store.read();
    return read.wait(10000) ? read.first().first().toString() : u"<no answer>"_s;
}

void TestLoginMemory::remember_data()
{
    QTest::addColumn<bool>("rememberName");
    QTest::addColumn<bool>("rememberPassword");
    QTest::newRow("both") << true << true;
    QTest::newRow("password only") << false << true;
    QTest::newRow("name only") << true << false;
    QTest::newRow("neither") << false << false;
}

void TestLoginMemory::remember()
{
    QFETCH(bool, rememberName);
    QFETCH(bool, rememberPassword);
    LoginMemory first(settingsFile());
    first.restore();
    first.remember(u"张三"_s, true, u"old"_s, true);
    first.remember(u"张三"_s, rememberName, u"秘密 pass"_s, rememberPassword);
    QCOMPARE(stored(settingsFile()), rememberPassword ? u"秘密 pass"_s : QString());
    QCOMPARE(readSetting(settingsFile(), u"@1/登录/@2"_s), QString());
    QCOMPARE(readSetting(settingsFile(), u"@1/登录/@4"_s), rememberPassword ? u"真"_s : u"假"_s);
    QCOMPARE(readSetting(settingsFile(), u"@1/登录/@1"_s), rememberName ? u"张三"_s : QString());

    LoginMemory next(settingsFile());
    QSignalSpy restored(&next, &LoginMemory::passwordRestored);
    const clientsettings::RememberedLogin login = next.restore();
    QCOMPARE(login.clearPassword, QString());
    if (rememberPassword) {
        QVERIFY(restored.wait(10000));
        QCOMPARE(restored.first().first().toString(), u"秘密 pass"_s);
    } else {
        QTest::qWait(100);
        QCOMPARE(restored.count(), 0); // nothing remembered: the store is not even asked
    }
}

// A password an older version left in the file moves into the store, then leaves the file.
void TestLoginMemory::clearPasswordMovesToStore()
{
    QVERIFY(writeSetting(settingsFile(), u"@1/登录/@2"_s, u"old secret"_s));
    QVERIFY(writeSetting(settingsFile(), u"@1/登录/@4"_s, u"真"_s));
    LoginMemory memory(settingsFile());
    QSignalSpy cannot(&memory, &LoginMemory::cannotRemember);
    QCOMPARE(memory.restore().clearPassword, u"old secret"_s);
    QTRY_COMPARE(readSetting(settingsFile(), u"@1/登录/@2"_s), QString());
    QCOMPARE(readSetting(settingsFile(), u"@1/登录/@4"_s), u"真"_s);
    QCOMPARE(stored(settingsFile()), u"old secret"_s);
    QCOMPARE(cannot.count(), 0);
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("old secret"));
}

void TestLoginMemory::desksKeepTheirOwn()
{
    LoginMemory one(settingsFile());
    LoginMemory other(settingsFile(u"other.dgg"_s));
    one.remember(u"张三"_s, true, u"one"_s, true);
    other.remember(u"李四"_s, true, u"other"_s, true);
    QCOMPARE(stored(settingsFile()), u"one"_s);
    QCOMPARE(stored(settingsFile(u"other.dgg"_s)), u"other"_s);
}

// An older version's file, readable by all, held the password: the desk makes it its user's alone.
void TestLoginMemory::olderFileBecomesOwnerOnly()
{
    QCOMPARE(::chmod(QFile::encodeName(settingsFile()).constData(), 0644), 0);
    LoginMemory memory(settingsFile());
    memory.restore();
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(settingsFile()).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), 0600);
}

// An installer's initialization password fills the box at once, moves into the store and leaves
// the file; the next start has it from the store.
void TestLoginMemory::setupPasswordMovesToStore()
{
    QVERIFY(writeSetting(settingsFile(), u"@1/初始化/密码"_s, u"装机 secret"_s));
    {
        SetupPasswordMemory first(settingsFile());
        QCOMPARE(first.restore(), u"装机 secret"_s);
        QTRY_COMPARE(readSetting(settingsFile(), u"@1/初始化/存于密码存储"_s), u"真"_s);
    }
    QCOMPARE(readSetting(settingsFile(), u"@1/初始化/密码"_s), QString());
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("secret"));
    QCOMPARE(stored(settingsFile()), QString()); // the login's entry is another

    SetupPasswordMemory next(settingsFile());
    QSignalSpy restored(&next, &SetupPasswordMemory::passwordRestored);
    QCOMPARE(next.restore(), QString());
    QVERIFY(restored.wait(10000));
    QCOMPARE(restored.first().first().toString(), u"装机 secret"_s);
}

void TestLoginMemory::withoutStore_data()
{
    QTest::addColumn<bool>("clearInFile"); // an older file's password, or one typed at login
    QTest::newRow("login with the box ticked") << false;
    QTest::newRow("older file's clear password") << true;
}

// Without a store the user is told, and the password is kept nowhere, the file included.
void TestLoginMemory::withoutStore()
{
    QFETCH(bool, clearInFile);
    m_service.stopKeyring();
    LoginMemory memory(settingsFile());
    QSignalSpy cannot(&memory, &LoginMemory::cannotRemember);
    if (clearInFile) {
        QVERIFY(writeSetting(settingsFile(), u"@1/登录/@2"_s, u"old secret"_s));
        QVERIFY(writeSetting(settingsFile(), u"@1/登录/@4"_s, u"真"_s));
        memory.restore();
    } else {
        memory.remember(u"张三"_s, true, u"typed"_s, true);
    }
    QVERIFY(cannot.wait(20000));
    QVERIFY2(cannot.first().first().toString().startsWith(u"无法记住密码"_s), qPrintable(cannot.first().first().toString()));
    QCOMPARE(readSetting(settingsFile(), u"@1/登录/@2"_s), QString());
    QCOMPARE(readSetting(settingsFile(), u"@1/登录/@4"_s), u"假"_s);
}

// Without a store the installer's password still fills the box once, and is then kept nowhere.
void TestLoginMemory::setupPasswordWithoutStore()
{
    QVERIFY(writeSetting(settingsFile(), u"@1/初始化/密码"_s, u"装机 secret"_s));
    SetupPasswordMemory memory(settingsFile());
    QCOMPARE(memory.restore(), u"装机 secret"_s);
    QTRY_COMPARE_WITH_TIMEOUT(readSetting(settingsFile(), u"@1/初始化/密码"_s), QString(), 20000);
    QCOMPARE(readSetting(settingsFile(), u"@1/初始化/存于密码存储"_s), u"假"_s);
}

QTEST_GUILESS_MAIN(TestLoginMemory)
#include "tst_loginmemory.moc"
