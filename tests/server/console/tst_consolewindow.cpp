/*
 * Drives a shown ConsoleWindow built on the core of a freshly started TestServer, finding widgets
 * by object name. It checks the layout, the client list, sending text, the roster grid, signals
 * coming from another thread, the log viewer, the roster template workbook and the start program
 * watch. init replaces the window's desktop hooks with lambdas that record each opened path in
 * m_opened and each warning text in m_warnings, and tests read those lists to see what the window
 * asked for. cleanup resets the window before the server, the reverse of their creation order, so
 * the window does not outlive the core it was built from. The template test unpacks the written
 * file with the external unzip program and reads its XML through the helpers in the anonymous
 * namespace.
 */
#include "consolewindow.h"
#include "logmodel.h"
#include "logviewer.h"
#include "programwatch.h"
#include "rostertemplate.h"
#include "startwatch.h"
#include "testclient.h"
#include "testserver.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QXmlStreamReader>

#include <memory>

using namespace Qt::StringLiterals;

class tst_ConsoleWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsWithItsControls();
    void clientListFollowsConnections();
    void sendsTextToSelectedClient();
    void rosterToGridFillsWholeRows();
    void coreChangesArriveInOrder();
    void logViewer_data();
    void logViewer();
    void rosterTemplateWrittenEachTime();
    void rosterTemplateFailureIsShown();
    void startWatchFollowsPeriod();

private:
    // Looks up a child of the window by object name and type; it returns null when either does not
    // match, so callers that dereference the result count on the widget existing.
    template<typename T>
    T *control(const QString &name) const
    {
        return m_window->findChild<T *>(name);
    }
    // A left click on a QPushButton emits clicked at once, so the handler has run by the time
    // click returns.
    void click(const QString &button) const { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }
    // Callers read the receiver label right after selecting, which relies on the window handling
    // the selection change synchronously.
    void selectClientRow(int row) const;

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<ConsoleWindow> m_window;
    // Paths the window passed to its open hook, in call order.
    QStringList m_opened;
    // Texts the window passed to its warning hook.
    QStringList m_warnings;
};

void tst_ConsoleWindow::init()
{
    m_server = std::make_unique<TestServer>();
    QVERIFY(m_server->start());
    m_window = std::make_unique<ConsoleWindow>(m_server->core());
    m_opened.clear();
    m_warnings.clear();
    // The open hook appends the path and then yields true through the comma operator, reporting
    // success; the warning hook ignores its parent widget argument.
    m_window->setDesktop({[this](const QString &path) { return m_opened << path, true; },
                          [this](QWidget *, const QString &text) { m_warnings << text; }});
    m_window->show();
    // Waits until the window is exposed, so its geometry and the mouse clicks act on a mapped
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_ConsoleWindow::cleanup()
{
    m_window.reset();
    m_server.reset();
}

void tst_ConsoleWindow::selectClientRow(int row) const
{
    auto *clients = control<QTableWidget>(u"超级列表框1"_s);
    clients->selectRow(row);
}

void tst_ConsoleWindow::startsWithItsControls()
{
    QCOMPARE(m_window->objectName(), u"窗口"_s);
    QCOMPARE(m_window->windowTitle(), u"Tavrelo服务器"_s);
    QCOMPARE(m_window->size(), QSize(896, 548));
    // QVERIFY2 prints the name that was not found.
    const QStringList names{u"分组框1"_s, u"超级列表框_日志"_s, u"按钮_查看日志"_s, u"按钮_发送文本"_s,
                            u"编辑框_发送内容"_s, u"超级列表框1"_s, u"标签1"_s, u"标签_接收者"_s,
                            u"标签_接收提示消息"_s, u"按钮_教师名单模板"_s, u"按钮_名单到表格"_s,
                            u"编辑框1"_s, u"高级表格1"_s};
    for (const QString &name : names)
        QVERIFY2(control<QWidget>(name), qPrintable(name));
    QCOMPARE(control<QLabel>(u"标签1"_s)->text(), u"发送给："_s);
    QCOMPARE(control<QLabel>(u"标签_接收提示消息"_s)->text(), u"接收提示消息"_s);
    auto *clients = control<QTableWidget>(u"超级列表框1"_s);
    QCOMPARE(clients->horizontalHeaderItem(0)->text(), u"客户句柄"_s);
    QCOMPARE(clients->horizontalHeaderItem(1)->text(), u"客户IP"_s);
    QCOMPARE(control<QTableView>(u"超级列表框_日志"_s)->model()->headerData(0, Qt::Horizontal).toString(), u"日志"_s);
    QVERIFY(control<QPlainTextEdit>(u"编辑框1"_s)->toPlainText().startsWith(u"姓名\t职务\t年度\n张三\t校长\t2017"_s));

    // Serving mode shrinks the window to a height of 350 and minimizes it.
    m_window->showServing();
    QCOMPARE(m_window->height(), 350);
    QVERIFY(m_window->isMinimized());
    // What an operator compares with the fingerprint a desk shows.
    QCOMPARE(control<QLabel>(u"标签_证书指纹"_s)->text(), u"证书指纹："_s + m_server->core().fingerprint());
    QCOMPARE(m_server->core().fingerprint().size(), 95);
    // Where the daily copies stand, as soon as the server has looked.
    auto *copies = control<QLabel>(u"标签_备份情况"_s);
    QTRY_COMPARE(copies->text(), u"备份情况：还没有完好的备份。"_s);
    // Plain text makes the label show the status literally, with no markup interpretation.
    QCOMPARE(copies->textFormat(), Qt::PlainText);
    // In sight in the reduced window, not below its fold.
    QVERIFY(copies->mapTo(m_window.get(), QPoint(0, copies->height())).y() <= m_window->height());
}

void tst_ConsoleWindow::clientListFollowsConnections()
{
    auto *clients = control<QTableWidget>(u"超级列表框1"_s);
    auto *receiver = control<QLabel>(u"标签_接收者"_s);
    TestClient first;
    TestClient second;
    QVERIFY(first.connectTo(m_server->port()));
    QVERIFY(second.connectTo(m_server->port()));
    QTRY_COMPARE(clients->rowCount(), 2);
    QTRY_COMPARE(m_window->windowTitle(), u"当前连接用户数：2"_s);
    const QString secondNumber = clients->item(1, 0)->text();
    // Connection numbers grow with connection order, so the second client has the larger number.
    QVERIFY(secondNumber.toULongLong() > clients->item(0, 0)->text().toULongLong());
    for (int row = 0; row < 2; ++row)
        QCOMPARE(clients->item(row, 1)->text(), u"127.0.0.1"_s);
    selectClientRow(1);
    // The receiver label shows the selected row plus one: row 1 gives "2" here, and after the
    // first client leaves, row 0 gives "1".
    QCOMPARE(receiver->text(), u"2"_s);

    first.disconnect();
    QTRY_COMPARE(m_window->windowTitle(), u"当前连接用户数：1"_s);
    QTRY_COMPARE(clients->rowCount(), 1);
    QCOMPARE(clients->item(0, 0)->text(), secondNumber);
    // The remaining row keeps its number, but its IP cell is now empty.
    QVERIFY(clients->item(0, 1)->text().isEmpty());
    selectClientRow(0);
    QCOMPARE(receiver->text(), u"1"_s);
}

void tst_ConsoleWindow::sendsTextToSelectedClient()
{
    auto *clients = control<QTableWidget>(u"超级列表框1"_s);
    auto *text = control<QLineEdit>(u"编辑框_发送内容"_s);
    TestClient client;
    QVERIFY(client.connectTo(m_server->port()));
    QTRY_COMPARE(clients->rowCount(), 1);

    text->setText(u"无人选中"_s);
    click(u"按钮_发送文本"_s); // no row selected: nothing is sent
    selectClientRow(0);
    text->clear();
    click(u"按钮_发送文本"_s); // empty text: nothing is sent
    text->setText(u"服务器通知：请保存"_s);
    click(u"按钮_发送文本"_s);
    QCOMPARE(client.takeText(), u"服务器通知：请保存"_s);
    // No further text reaches the client, which proves the first two clicks sent nothing.
    QVERIFY(client.staysQuiet());
}

void tst_ConsoleWindow::rosterToGridFillsWholeRows()
{
    // These eight cells form the header line and are dropped; the sixteen cells that follow fill
    // two grid rows.
    QStringList cells{u"姓名"_s, u"性别"_s, u"职务"_s, u"教研组"_s, u"学科"_s, u"电话"_s, u"年度"_s, u"备注"_s};
    for (int i = 0; i < 16; ++i)
        cells << u"格%1"_s.arg(i);
    QString text;
    for (int i = 0; i < cells.size(); ++i)
        text += cells.at(i) + ((i + 1) % 8 == 0 ? u"\r\n"_s : u"\t"_s);
    control<QPlainTextEdit>(u"编辑框1"_s)->setPlainText(text);
    click(u"按钮_名单到表格"_s);

    auto *grid = control<QTableWidget>(u"高级表格1"_s);
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->columnCount(), 8);
    for (int i = 0; i < 16; ++i)
        QCOMPARE(grid->item(i / 8, i % 8)->text(), u"格%1"_s.arg(i));

    // Twelve cells on one line fill no whole row, and the grid drops its earlier two rows instead
    // of keeping them.
    control<QPlainTextEdit>(u"编辑框1"_s)->setPlainText(cells.mid(0, 12).join(u'\t'));
    click(u"按钮_名单到表格"_s);
    QCOMPARE(grid->rowCount(), 0);
}

void tst_ConsoleWindow::coreChangesArriveInOrder()
{
    // The worker reports from its own thread; the window must apply the changes on its thread, in order.
    ServerCore &core = m_server->core();
    // QThread::create runs the lambda on a new thread, so these emissions reach the window through
    // queued delivery.
    std::unique_ptr<QThread> worker(QThread::create([&core] {
        for (int i = 0; i < 2000; ++i) {
            Q_EMIT core.logLineAdded(u"第%1行"_s.arg(i));
            Q_EMIT core.messageLabelChanged(u"消息%1"_s.arg(i));
        }
    }));
    worker->start();
    // Allows the worker up to 10 seconds to emit all 4000 signals.
    QVERIFY(worker->wait(10000));
    LogModel *log = m_window->logModel();
    // QTRY_COMPARE spins the event loop so that the queued log lines are delivered.
    QTRY_COMPARE(log->rowCount(), 2000);
    for (int i = 0; i < 2000; ++i)
        QCOMPARE(log->index(i, 0).data().toString(), u"第%1行"_s.arg(i));
    // Only the last message stays visible, which shows that the label updates came in order.
    QCOMPARE(control<QLabel>(u"标签_接收提示消息"_s)->text(), u"消息1999"_s);
}

void tst_ConsoleWindow::logViewer_data()
{
    QTest::addColumn<bool>("fileThere");
    QTest::newRow("this month's file") << true;
    QTest::newRow("no file this month") << false;
}

void tst_ConsoleWindow::logViewer()
{
    QFETCH(bool, fileThere);
    // Deleting this month's log file first checks that the viewer opens empty instead of failing.
    if (!fileThere)
        QVERIFY(QFile::remove(m_server->core().logFilePath()));
    click(u"按钮_查看日志"_s);
    auto *viewer = m_window->findChild<LogViewer *>(u"日志"_s);
    QVERIFY(viewer);
    QVERIFY(viewer->isModal());
    QCOMPARE(viewer->size(), QSize(894, 571));
    const QString text = viewer->findChild<QPlainTextEdit *>(u"编辑框1"_s)->toPlainText();
    if (fileThere)
        QVERIFY2(text.trimmed().endsWith(u" ◆服务器启动"_s), qPrintable(text));
    else
        QVERIFY(text.isEmpty());
    viewer->close();
}

namespace {

// Prints one archive member to stdout with unzip -p; it returns an empty array on a 10-second
// timeout, a failed start or a non-zero exit, so later contains() checks fail.
QByteArray unzipped(const QString &archive, const QString &member)
{
    QProcess unzip;
    unzip.start(u"unzip"_s, {u"-p"_s, archive, member});
    if (!unzip.waitForFinished(10000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

// Collects the text of every <t> element in document order, so list index n holds shared string n.
QStringList sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"t"_s)
            strings << reader.readElementText();
    }
    return strings;
}

// Cell reference -> shown value, numbers marked with '#'.
QMap<QString, QString> sheetCells(const QByteArray &xml, const QStringList &strings)
{
    // The state in reference and shared carries from each <c> element to the <v> value inside it.
    QMap<QString, QString> cells;
    QXmlStreamReader reader(xml);
    QString reference;
    bool shared = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"c"_s) {
            reference = reader.attributes().value(u"r"_s).toString();
            shared = reader.attributes().value(u"t"_s) == u"s"_s;
        } else if (reader.name() == u"v"_s) {
            const QString value = reader.readElementText();
            // A shared value is an index into strings, while any other value gets a '#' prefix;
            // for example, <c r="C2"><v>2017</v></c> becomes "#2017".
            cells[reference] = shared ? strings.value(value.toInt()) : u'#' + value;
        }
    }
    return cells;
}

} // namespace

void tst_ConsoleWindow::rosterTemplateWrittenEachTime()
{
    const QString path = rosterTemplatePath(m_server->runDirectory());
    // An older file with other content sits at the target path, so the test can see it being
    // replaced.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older file");
    old.close();

    click(u"按钮_教师名单模板"_s);
    click(u"按钮_教师名单模板"_s);
    // Both clicks open the same path, so the template is written again each time rather than under
    // a new name.
    QCOMPARE(m_opened, QStringList({path, path}));
    QVERIFY(m_warnings.isEmpty());
    // Exactly one file matches the prefix, so no numbered copy or leftover temporary file remains.
    QCOMPARE(QDir(m_server->runDirectory() + u"/server"_s).entryList({u"导入教师名单模板*"_s}),
             QStringList{u"导入教师名单模板.xls"_s});

    QVERIFY(unzipped(path, u"xl/workbook.xml"_s).contains(R"(name="Sheet1")"));
    const QByteArray sheet = unzipped(path, u"xl/worksheets/sheet1.xml"_s);
    // A1:C5 spans three columns and five rows: the header plus four people.
    QVERIFY(sheet.contains(R"(<dimension ref="A1:C5"/>)"));
    const QMap<QString, QString> expected{
        {u"A1"_s, u"姓名"_s}, {u"B1"_s, u"职务"_s}, {u"C1"_s, u"年度"_s},
        {u"A2"_s, u"张三"_s}, {u"B2"_s, u"校长"_s}, {u"C2"_s, u"#2017"_s},
        {u"A3"_s, u"李四"_s}, {u"B3"_s, u"教导"_s}, {u"C3"_s, u"#2017"_s},
        {u"A4"_s, u"王五"_s}, {u"B4"_s, u"教师"_s}, {u"C4"_s, u"#2017"_s},
        {u"A5"_s, u"赵六"_s}, {u"B5"_s, u"教师"_s}, {u"C5"_s, u"#2017"_s}};
    QCOMPARE(sheetCells(sheet, sharedStrings(unzipped(path, u"xl/sharedStrings.xml"_s))), expected);
}

void tst_ConsoleWindow::rosterTemplateFailureIsShown()
{
    // Something that cannot be replaced stands where the template goes.
    const QString path = rosterTemplatePath(m_server->runDirectory());
    // A directory with content at the template path cannot be replaced by a file.
    QVERIFY(QDir().mkpath(path + u"/inside"_s));
    click(u"按钮_教师名单模板"_s);
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(m_warnings.size(), 1);
    // The warning names the path, the directory is left in place, and no ".part" file remains.
    QVERIFY(m_warnings.constFirst().contains(path));
    QVERIFY(QFileInfo(path).isDir());
    QVERIFY(!QFile::exists(path + u".part"_s));
}

void tst_ConsoleWindow::startWatchFollowsPeriod()
{
    ServerCore &core = m_server->core();
    // The watched program is the directory plus "/start", and its timer starts active at 5000 ms.
    ProgramWatch *watch = watchStartProgram(core, u"/opt/school/bin"_s, {u"--headless"_s}, m_window.get());
    QCOMPARE(m_window->findChild<ProgramWatch *>(u"时钟_监视程序"_s), watch);
    QCOMPARE(watch->programFilePath(), u"/opt/school/bin/start"_s);
    QCOMPARE(watch->interval(), 5000);
    QVERIFY(watch->isActive());
    Q_EMIT core.watchdogPeriodChanged(60000);
    // QTRY_COMPARE allows the new period to arrive through the event loop.
    QTRY_COMPARE(watch->interval(), 60000);
}

QTEST_MAIN(tst_ConsoleWindow)
#include "tst_consolewindow.moc"
