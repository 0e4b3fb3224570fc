/*
 * Checks the start program's window and its option parsing. The window, given a program directory
 * and server arguments, must hold a running ProgramWatch named 时钟1 that looks every three seconds
 * at the server file in that directory and passes it those arguments. parseStartOptions takes a
 * full argument list, program name first, together with whether a display is available, and yields
 * either an error text or the headless choice and the arguments handed on to the server. Table
 * rows cover accepted forms, normalisation and each kind of refusal.
 */
#include "programwatch.h"
#include "startoptions.h"
#include "watchdogwindow.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_WatchdogWindow : public QObject
{
    Q_OBJECT

private slots:
    void windowCarriesOnlyTheServerTimer();
    void options_data();
    void options();
};

void tst_WatchdogWindow::windowCarriesOnlyTheServerTimer()
{
    WatchdogWindow window(u"/opt/school/bin"_s, {u"--port"_s, u"7001"_s});
    window.showMinimized();
    QCOMPARE(window.objectName(), u"窗口"_s);
    QVERIFY(window.windowTitle().isEmpty());
    QCOMPARE(window.size(), QSize(149, 97));
    QVERIFY(window.isMinimized());

    auto *时钟1 = window.findChild<ProgramWatch *>(u"时钟1"_s);
    QVERIFY(时钟1);
    // The child found by object name must be the very object the member exposes, so code using
    // either reaches one timer.
    QCOMPARE(时钟1, window.时钟1);
    QCOMPARE(时钟1->interval(), 3000);
    QVERIFY(时钟1->isActive());
    QCOMPARE(时钟1->programFilePath(), u"/opt/school/bin/server"_s);
    QCOMPARE(时钟1->arguments(), QStringList({u"--port"_s, u"7001"_s}));
}

void tst_WatchdogWindow::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("display");
    QTest::addColumn<bool>("headless");
    QTest::addColumn<QStringList>("serverArguments");
    QTest::addColumn<bool>("refused");

    const QStringList none;
    QTest::newRow("display, no options") << none << true << false << none << false;
    // Without a display, headless is chosen although not asked for, and --headless is added to the
    // server's arguments.
    QTest::newRow("no display: headless server") << none << false << true << QStringList{u"--headless"_s} << false;
    QTest::newRow("--headless with a display")
        << QStringList{u"--headless"_s} << true << true << QStringList{u"--headless"_s} << false;
    // The --port=7001 form reaches the server as two separate arguments.
    QTest::newRow("root and port handed on")
        << QStringList{u"--root"_s, u"/srv/school"_s, u"--port=7001"_s} << true << false
        << QStringList{u"--root"_s, u"/srv/school"_s, u"--port"_s, u"7001"_s} << false;
    // The server may be started in another working directory.
    QTest::newRow("relative root made absolute")
        << QStringList{u"--root"_s, u"run/school"_s} << true << false
        << QStringList{u"--root"_s, QDir::current().absoluteFilePath(u"run/school"_s)} << false;
    QTest::newRow("listen address handed on") << QStringList{u"--listen"_s, u"127.0.0.1"_s} << true << false
                                              << QStringList{u"--listen"_s, u"127.0.0.1"_s} << false;
    // The listen value must be an address; a name such as this one is refused.
    QTest::newRow("listen not an address") << QStringList{u"--listen"_s, u"school"_s} << true << false << none << true;
    QTest::newRow("port not a number") << QStringList{u"--port"_s, u"x"_s} << true << false << none << true;
    QTest::newRow("port out of range") << QStringList{u"--port"_s, u"70000"_s} << true << false << none << true;
    // Options outside the start program's own set are refused, even ones the server accepts.
    QTest::newRow("unknown option") << QStringList{u"--create-database"_s} << true << false << none << true;
    QTest::newRow("stray argument") << QStringList{u"server"_s} << true << false << none << true;
}

void tst_WatchdogWindow::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    // The parser expects a list whose first entry is the program name; prepending it here keeps
    // the table rows to options only.
    arguments.prepend(u"start"_s);
    const StartOptions options = parseStartOptions(arguments, display);
    QFETCH(bool, refused);
    QCOMPARE(!options.error.isEmpty(), refused);
    // Refused rows end here: after an error, the headless flag and server arguments are not
    // compared.
    if (refused)
        return;
    QTEST(options.headless, "headless");
    QTEST(options.serverArguments, "serverArguments");
}

QTEST_MAIN(tst_WatchdogWindow)
#include "tst_watchdogwindow.moc"
