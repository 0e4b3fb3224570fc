/*
 * Runs the built server programs as child processes in a throwaway run directory and checks
 * --create-database, --fingerprint, --help and serving until SIGTERM. RunDirectory lays out bin/
 * and server/ as an installation would. runServer runs one command to its end and returns the exit
 * code with stdout followed by stderr, and query opens the resulting SQLite file on its own
 * connection to read tables and schema. Servers that must stay up are driven directly with
 * QProcess: their port is read from the startup line, then a TestClient connects and checks the
 * greeting.
 */
#include "gbk.h"
#include "passwords.h"
#include "protocol.h"
#include "schema.h"
#include "testclient.h"
#include "tls.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A run directory as it is installed: bin/server (or bin/server-headless), and server/ with log/,
// DB_BAK/ and the settings file. There is no start program beside the server, so the server's
// watch on it starts nothing.
struct RunDirectory
{
    // Removed with all its contents when the RunDirectory goes, so each test starts from an empty
    // layout.
    QTemporaryDir directory;
    QString programName;

    // Copies the chosen binary into bin/ and the setup file into server/; the copy results are not
    // checked, so a missing source only shows as a failed run later.
    explicit RunDirectory(const QString &programPath = QStringLiteral(TAVRELO_SERVER_PROGRAM))
        : programName(QFileInfo(programPath).fileName())
    {
        QDir(directory.path()).mkpath(u"bin"_s);
        QDir(directory.path()).mkpath(u"server/log"_s);
        QDir(directory.path()).mkpath(u"server/DB_BAK"_s);
        QFile::copy(programPath, program());
        QFile::copy(QStringLiteral(TAVRELO_RESOURCES "/server_setup.ini"),
                    directory.filePath(u"server/server_setup.ini"_s));
    }
    // Keeps the source program's file name, so server and server-headless each run under their own
    // name.
    QString program() const { return directory.filePath(u"bin/"_s + programName); }
    QString database() const { return directory.filePath(u"server/school.mdb"_s); }
};

struct Run
{
    int exitCode = -1;
    QString output;
};

// Without --root the program finds its run directory above bin/.
Run runServer(const RunDirectory &run, const QStringList &arguments)
{
    QProcess process;
    process.start(run.program(), arguments);
    // Waits at most 30 s, and its result is not checked.
    process.waitForFinished(30000);
    // Standard output comes before standard error, which lets printsAndKeepsFingerprint take the
    // first line as the fingerprint.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

// Returns each row as at most six strings, stopping at the first invalid column; a failed open or
// query gives an empty list. The connection name is fixed, so calls must not overlap.
QList<QStringList> query(const QString &file, const QString &sql)
{
    QList<QStringList> rows;
    {
        // The inner block destroys db and q before removeDatabase, so Qt can drop the connection
        // while nothing still uses it.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"check"_s);
        db.setDatabaseName(file);
        QSqlQuery q(db);
        if (db.open() && q.exec(sql)) {
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < 6 && q.value(i).isValid(); ++i)
                    row.append(q.value(i).toString());
                rows.append(row);
            }
        }
    }
    QSqlDatabase::removeDatabase(u"check"_s);
    return rows;
}

// Takes the index'th value of each row, skipping rows where it is missing or empty; for example,
// rows {1, a} and {2} with index 1 give {a}.
QStringList column(const QList<QStringList> &rows, int index)
{
    QStringList values;
    for (const QStringList &row : rows) {
        if (!row.value(index).isEmpty())
            values.append(row.value(index));
    }
    return values;
}

} // namespace

class TestServerProgram final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createsDatabaseOnce();
    void newDatabaseContents();
    void waitsForItsDatabase();
    void stopsInOrderOnTerminate_data();
    void stopsInOrderOnTerminate();
    void printsAndKeepsFingerprint();
    void fingerprintOnlyReads_data();
    void fingerprintOnlyReads();
    void helpInChinese_data();
    void helpInChinese();
    void restoreHelpNamesSideFiles();
};

void TestServerProgram::createsDatabaseOnce()
{
    RunDirectory run;
    const QStringList arguments{u"--create-database"_s};
    QCOMPARE(runServer(run, arguments).exitCode, 0);
    QVERIFY(QFile::exists(run.database()));
    QFile file(run.database());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes are kept to prove that the refused second run wrote nothing into the existing
    // file.
    const QByteArray before = file.readAll();
    const Run second = runServer(run, arguments);
    QVERIFY(second.exitCode != 0);
    // The refusal must name the database that already exists.
    QVERIFY2(second.output.contains(run.database()), qPrintable(second.output));
    file.seek(0);
    QCOMPARE(file.readAll(), before);
}

// --create-database makes the certificate too; --fingerprint shows the one kept, every time.
void TestServerProgram::printsAndKeepsFingerprint()
{
    RunDirectory run;
    const Run created = runServer(run, {u"--create-database"_s});
    QCOMPARE(created.exitCode, 0);
    QFile certificate(run.directory.filePath(u"server/server.crt"_s));
    QVERIFY(certificate.open(QIODevice::ReadOnly));
    const QString fingerprint = tls::fingerprint(QSslCertificate(certificate.readAll()));
    QCOMPARE(fingerprint.size(), 95);
    QVERIFY2(created.output.contains(fingerprint), qPrintable(created.output));
    // No group or other read or write bits may be set on the key that creation left.
    QCOMPARE(QFile::permissions(run.directory.filePath(u"server/server.key"_s)) &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    // Two runs show that --fingerprint neither makes a new certificate nor changes it.
    for (int time = 0; time < 2; ++time) {
        const Run shown = runServer(run, {u"--fingerprint"_s});
        QCOMPARE(shown.exitCode, 0);
        QCOMPARE(shown.output.section(u'\n', 0, 0), fingerprint); // stdout comes first; Qt may add notes
    }
}

void TestServerProgram::fingerprintOnlyReads_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("says");
    // says is text the output must contain: the certificate's file name when it is missing, and
    // the program's own messages for a missing or unreadable folder.
    QTest::newRow("no certificate yet") << u"none"_s << u"server.crt"_s;
    QTest::newRow("no server folder") << u"no folder"_s << u"不存在"_s;
    QTest::newRow("folder not readable") << u"unreadable"_s << u"无法读取"_s;
    // As the service's folder is to other users: /var/lib/tavrelo is closed, so server/ does not show.
    QTest::newRow("folder above not readable") << u"closed above"_s << u"无法读取"_s;
}

// Run by an administrator before the service's first start, --fingerprint must not leave a key
// behind that the service cannot read: it says what is missing and makes nothing.
void TestServerProgram::fingerprintOnlyReads()
{
    QFETCH(QString, situation);
    QFETCH(QString, says);
    if ((situation == u"unreadable"_s || situation == u"closed above"_s) && ::geteuid() == 0)
        QSKIP("root reads every folder");
    RunDirectory run;
    const QString serverFolder = run.directory.filePath(u"server"_s);
    QStringList arguments{u"--fingerprint"_s};
    if (situation == u"no folder"_s)
        arguments << u"--root"_s << run.directory.filePath(u"nowhere"_s);
    if (situation == u"unreadable"_s)
        QVERIFY(QFile::setPermissions(serverFolder, QFile::WriteOwner));
    const QString closedRoot = run.directory.filePath(u"closed"_s);
    if (situation == u"closed above"_s) {
        QVERIFY(QDir(closedRoot).mkpath(u"server"_s));
        // server/ exists below closedRoot but cannot be reached through it.
        QVERIFY(QFile::setPermissions(closedRoot, QFile::WriteOwner));
        arguments << u"--root"_s << closedRoot;
    }
    const Run shown = runServer(run, arguments);
    // Permissions are given back before any check can fail, so QTemporaryDir can remove both
    // folders; where closedRoot was never made, the call simply fails.
    QFile::setPermissions(serverFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(closedRoot, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(shown.exitCode != 0);
    QVERIFY2(shown.output.contains(says), qPrintable(shown.output));
    // No server.* file may appear in the normal folder, and the nowhere root must not be created.
    QCOMPARE(QDir(serverFolder).entryList({u"server.*"_s}, QDir::Files), QStringList());
    QVERIFY(!QFileInfo::exists(run.directory.filePath(u"nowhere"_s)));
}

void TestServerProgram::helpInChinese_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("server") << QStringLiteral(TAVRELO_SERVER_PROGRAM);
    QTest::newRow("server-headless") << QStringLiteral(TAVRELO_HEADLESS_SERVER_PROGRAM);
}

// --help reads in Chinese, as the client's does, Qt's own lines included.
void TestServerProgram::helpInChinese()
{
    QFETCH(QString, program);
    // Without Qt's Chinese translation, Qt's own help lines would stay English, so the test is
    // skipped.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_zh_CN.qm"_s))
        QSKIP("Qt's Chinese texts are not installed here");
    RunDirectory run(program);
    const Run help = runServer(run, {u"--help"_s});
    QCOMPARE(help.exitCode, 0);
    // These are Qt's English command-line parser texts; none of them may show.
    for (const QString &english : {u"Usage:"_s, u"Options:"_s, u"Displays"_s})
        QVERIFY2(!help.output.contains(english), qPrintable(help.output));
    for (const QString &chinese : {u"--port <N>"_s, u"监听的端口"_s, u"运行目录："_s})
        QVERIFY2(help.output.contains(chinese), qPrintable(help.output));
}

// --restore moves every file SQLite keeps beside the database out of the way, and says so.
void TestServerProgram::restoreHelpNamesSideFiles()
{
    RunDirectory run;
    const Run help = runServer(run, {u"--help"_s});
    QCOMPARE(help.exitCode, 0);
    // Takes the text after --restore up to --list-copies, which is the restore option's
    // description as long as --list-copies follows it in the help.
    const QString restore = help.output.section(u"--restore"_s, 1, 1).section(u"--list-copies"_s, 0, 0);
    for (const QString &suffix : {u"-wal"_s, u"-shm"_s, u"-journal"_s})
        QVERIFY2(restore.contains(suffix), qPrintable(restore));
}

void TestServerProgram::newDatabaseContents()
{
    RunDirectory run;
    QCOMPARE(runServer(run, {u"--create-database"_s}).exitCode, 0);
    for (const QString &table :
         {proto::table::Roster, proto::table::Awards, proto::table::WorkCategories, proto::table::Settings}) {
        QCOMPARE(column(query(run.database(), u"select cid, name from pragma_table_info('%1')"_s.arg(table)), 1),
                 schema::columnsOf(table));
    }
    // Exactly one settings row: its password is stored as an Argon2id hash that verifies against
    // the default, and its second column is filled.
    const QList<QStringList> settings = query(run.database(), u"select 密码, 录入者姓名 from 系统设置表"_s);
    QCOMPARE(settings.size(), 1);
    QVERIFY(settings[0][0].startsWith(u"$argon2id$"_s));
    QVERIFY(passwords::verify(settings[0][0], u"pelox"_s));
    QVERIFY(!settings[0][1].isEmpty());

    // Through query, select * gives at most six columns; columns 1 to 3 must hold known choices.
    const QList<QStringList> choices = query(run.database(), u"select * from 工作类别表 order by id"_s);
    QVERIFY(column(choices, 1).contains(u"非职务教师"_s));
    QVERIFY(column(choices, 1).contains(u"教导处主任"_s));
    QVERIFY(column(choices, 2).contains(u"综合组"_s));
    QVERIFY(column(choices, 2).contains(u"数学组"_s));
    QVERIFY(column(choices, 3).contains(u"无"_s));
    QVERIFY(!column(choices, 4).isEmpty());
    for (const QStringList &row : choices) {
        bool whole = false;
        // Column 5 must parse as a whole number exactly when column 4 is filled: an empty column 4
        // with an empty column 5 gives false == false.
        row[5].toUInt(&whole);
        QCOMPARE(whole, !row[4].isEmpty()); // every level has its amount in whole yuan
    }
    // count(*) comes back as one row holding "0", so the staff list starts empty.
    QCOMPARE(query(run.database(), u"select count(*) from 教师名单表"_s), (QList<QStringList>{{u"0"_s}}));
}

// Started before its database exists, the headless server stays up, says so once, and serves as
// soon as the database is there.
void TestServerProgram::waitsForItsDatabase()
{
    RunDirectory run;
    QProcess server;
    // Port 0 with the port read back from the output keeps the test off any fixed port.
    server.start(run.program(), {u"--headless"_s, u"--port"_s, u"0"_s, u"--listen"_s, u"127.0.0.1"_s});
    QVERIFY(server.waitForStarted());
    QByteArray errors;
    // errors gathers stderr across the macro's retries; the database must first be mentioned
    // within 10 s.
    QTRY_VERIFY_WITH_TIMEOUT((errors += server.readAllStandardError()).contains("school.mdb"), 10000);
    QTest::qWait(7000); // two more tries
    errors += server.readAllStandardError();
    QCOMPARE(server.state(), QProcess::Running);
    // After further retries there is still a single mention on stderr and in the log, so the
    // missing database is reported once, not once per try.
    QCOMPARE(errors.count("school.mdb"), 1);
    QVERIFY(!QFile::exists(run.database()));
    const QStringList logs = QDir(run.directory.filePath(u"server/log"_s)).entryList(QDir::Files);
    QCOMPARE(logs.size(), 1);
    QFile log(run.directory.filePath(u"server/log/"_s + logs.first()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(gbk::decodeLenient(log.readAll()).count(u"school.mdb"_s), 1);

    // The database is created by a second process while the first one keeps waiting for it.
    QCOMPARE(runServer(run, {u"--create-database"_s}).exitCode, 0);
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += server.readAllStandardOutput()).contains("服务器已启动"), 10000);
    // The port is the text after "端口 " up to the full-width comma in the startup line.
    const quint16 port = QString::fromUtf8(output).section(u"端口 "_s, 1).section(u'，', 0, 0).toUShort();
    TestClient client;
    QVERIFY(client.connectTo(port));
    QVERIFY(client.greeting().startsWith(u"服务器端的年度"_s));
    // SIGTERM must still end the program with exit code 0 after it has started serving late.
    server.terminate();
    QVERIFY(server.waitForFinished(10000));
    QCOMPARE(server.exitCode(), 0);
}

void TestServerProgram::stopsInOrderOnTerminate_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("options");
    // The windowed program with --headless, the headless program with no options, and the headless
    // program with the windowed program's options.
    QTest::newRow("server --headless") << QStringLiteral(TAVRELO_SERVER_PROGRAM) << QStringList{u"--headless"_s};
    QTest::newRow("server-headless") << QStringLiteral(TAVRELO_HEADLESS_SERVER_PROGRAM) << QStringList();
    // The service's command line, which names the windowed program's options.
    QTest::newRow("server-headless, unit's options")
        << QStringLiteral(TAVRELO_HEADLESS_SERVER_PROGRAM) << QStringList{u"--headless"_s, u"--no-watchdog"_s};
}

// Either program serves and, on SIGTERM, writes its last line and exits cleanly.
void TestServerProgram::stopsInOrderOnTerminate()
{
    QFETCH(QString, program);
    QFETCH(QStringList, options);
    RunDirectory run(program);
    QCOMPARE(runServer(run, {u"--create-database"_s}).exitCode, 0);
    QProcess server;
    server.start(run.program(), options + QStringList{u"--port"_s, u"0"_s, u"--listen"_s, u"127.0.0.1"_s});
    QVERIFY(server.waitForStarted());
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += server.readAllStandardOutput()).contains("服务器已启动"), 10000);
    const quint16 port = QString::fromUtf8(output).section(u"端口 "_s, 1).section(u'，', 0, 0).toUShort();
    TestClient client;
    QVERIFY(client.connectTo(port));
    QVERIFY(client.greeting().startsWith(u"服务器端的年度"_s));
    server.terminate(); // SIGTERM
    QVERIFY(server.waitForFinished(10000));
    // NormalExit rules out death by the signal itself: the program has to catch SIGTERM and
    // return.
    QCOMPARE(server.exitStatus(), QProcess::NormalExit);
    QCOMPARE(server.exitCode(), 0);

    const QStringList logs = QDir(run.directory.filePath(u"server/log"_s)).entryList(QDir::Files);
    QCOMPARE(logs.size(), 1);
    QFile log(run.directory.filePath(u"server/log/"_s + logs.first()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log is GBK text with CRLF line ends; exactly two lines, the start and exit marks, means
    // a served connection adds nothing to it.
    const QStringList lines = gbk::decodeLenient(log.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].endsWith(u" ◆服务器启动"_s));
    QVERIFY(lines[1].endsWith(u" ◆服务器退出"_s));
}

QTEST_GUILESS_MAIN(TestServerProgram)
#include "tst_serverprogram.moc"
