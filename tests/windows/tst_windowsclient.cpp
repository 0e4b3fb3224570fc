#include "settingsdocument.h"
#include "systemrun.h"
#include "tls.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The Windows client (tst_windowsdesk.exe, the client's whole window, under Wine) at a desk of
// its own against this build's Linux server. TAVRELO_WINE names Wine and TAVRELO_WINDOWS_DESK the
// Windows test program; tests/windows/run sets both.
class TestWindowsClient final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowsDeskReadsLinuxServersAwards();
};

void TestWindowsClient::windowsDeskReadsLinuxServersAwards()
{
    const QString wine = qEnvironmentVariable("TAVRELO_WINE");
    const QString deskProgram = qEnvironmentVariable("TAVRELO_WINDOWS_DESK");
    QVERIFY2(!wine.isEmpty() && QFile::exists(deskProgram), "TAVRELO_WINE and TAVRELO_WINDOWS_DESK name Wine and the desk test");

    const QString user = u"张三"_s;
    const QStringList awardNames{u"优秀班主任"_s, u"O'Brien杯"_s};
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    QVERIFY(run.addStaff(user, u"zs 密码"_s));
    QVERIFY(run.addAwards(user, awardNames));
    const quint16 port = run.startServer();
    QVERIFY(port != 0);

    QTemporaryDir desk;
    QVERIFY(QDir(desk.path()).mkpath(u"user"_s));
    const QString settings = desk.filePath(u"user/sys_setup.dgg"_s);
    QVERIFY(QFile::copy(QStringLiteral(TAVRELO_RESOURCES) + u"/sys_setup.dgg"_s, settings));
    QVERIFY(QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(writeSetting(settings, u"@1/@2/@2"_s, QString::number(port)));

    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TAVRELO_DESK"_s, u"Z:"_s + desk.path());
    environment.insert(u"TAVRELO_DESK_USER"_s, user);
    environment.insert(u"TAVRELO_DESK_PASSWORD"_s, u"zs 密码"_s);
    environment.insert(u"TAVRELO_DESK_AWARDS"_s, awardNames.join(u'|'));
    client.setProcessEnvironment(environment);
    client.setStandardOutputFile(QProcess::nullDevice());
    client.setStandardErrorFile(QProcess::nullDevice());
    // Its report goes to a file: Wine does not always hand a program's output on through a pipe.
    const QString report = desk.filePath(u"report.txt"_s);
    client.start(wine, {deskProgram, u"-o"_s, u"Z:"_s + report + u",txt"_s});
    QVERIFY(client.waitForFinished(180000));
    QFile reportFile(report);
    QVERIFY2(reportFile.open(QIODevice::ReadOnly), "the desk wrote no report");
    const QString output = QString::fromUtf8(reportFile.readAll());
    QVERIFY2(client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(u"PASS   : TestWindowsDesk::logsInAndReadsAwards()"_s), qPrintable(output));
    // The fingerprint the desk pinned is this server's.
    QProcess printer;
    printer.start(run.filePath(u"bin/server"_s), {u"--fingerprint"_s});
    QVERIFY(printer.waitForFinished(30000));
    QCOMPARE(tls::normalizedFingerprint(readSetting(settings, u"@1/服务器证书/指纹"_s)),
             tls::normalizedFingerprint(QString::fromUtf8(printer.readAllStandardOutput()).trimmed()));
}

QTEST_GUILESS_MAIN(TestWindowsClient)
#include "tst_windowsclient.moc"
