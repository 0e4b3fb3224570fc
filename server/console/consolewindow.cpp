/*
 * Builds the server console window and keeps it in step with the server core. The constructor lays
 * out the controls before connectCore, because connectCore attaches to the widgets and the log
 * model they create. The core's signals fill the client list, the log, the title and two labels.
 * The buttons send a text to the selected client, open the log viewer, write and open the roster
 * template, and split the pasted roster into the grid.
 */
#include "consolewindow.h"

#include "logmodel.h"
#include "logviewer.h"
#include "rostergrid.h"
#include "rostertemplate.h"
#include "servercore.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int WindowWidth = 896;
constexpr int WindowHeight = 548;
// The height showServing shrinks the window to. Because it is below WindowHeight, the lower half
// is then reached only by scrolling.
constexpr int ServingHeight = 350;

// Shown in the roster editor at start: a header line and four rows, tab-separated, with CRLF
// between lines and none at the end.
const QString SampleRoster = u"姓名\t职务\t年度\r\n张三\t校长\t2017\r\n李四\t教导\t2017\r\n"
                             u"王五\t教师\t2017\r\n赵六\t教师\t2017"_s;

// Creates a widget from the given constructor arguments and gives it an object name, by which each
// control can be found.
template<typename Widget, typename... Arguments>
Widget *named(const QString &name, Arguments &&...arguments)
{
    auto *widget = new Widget(std::forward<Arguments>(arguments)...);
    widget->setObjectName(name);
    return widget;
}

// Gives a table the look of a report list: whole rows selected one at a time, no editing, no row
// numbers, and the last column filling the width.
void setUpReportList(QTableView *view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setStretchLastSection(true);
}

} // namespace

ConsoleWindow::ConsoleWindow(ServerCore &core, QWidget *parent)
    : QWidget(parent)
    , m_core(core)
{
    setObjectName(u"窗口"_s);
    setWindowTitle(u"Tavrelo服务器"_s);
    resize(WindowWidth, WindowHeight);
    buildControls();
    connectCore();
}

void ConsoleWindow::buildControls()
{
    // The lower half sits below the fold of the reduced window; scrolling reaches it.
    auto *content = new QWidget;
    // The two halves are stacked in one content widget, so the scroll area moves them together.
    auto *column = new QVBoxLayout(content);
    column->addWidget(buildUpperHalf());
    column->addWidget(buildLowerHalf());
    // Keeps the content near the full window height, so a shorter window scrolls instead of
    // squeezing the halves.
    content->setMinimumHeight(WindowHeight - 20);

    auto *scroll = new QScrollArea(this);
    // The content widens with the viewport while its minimum height still forces a vertical
    // scroll.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    // Where the copies stand is a line of its own below, in sight at any height of the window.
    标签_备份情况 = named<QLabel>(u"标签_备份情况"_s);
    标签_备份情况->setWordWrap(true);
    标签_备份情况->setTextFormat(Qt::PlainText);
    标签_备份情况->setTextInteractionFlags(Qt::TextSelectableByMouse);
    标签_备份情况->setContentsMargins(9, 3, 9, 6);
    // The scroll area takes all spare height (stretch 1), so the copy-status label keeps only its
    // own height at the bottom.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll, 1);
    layout->addWidget(标签_备份情况);
}

QWidget *ConsoleWindow::buildUpperHalf()
{
    auto *upper = new QWidget;
    auto *rows = new QVBoxLayout(upper);
    rows->setContentsMargins(0, 0, 0, 0);

    分组框1 = named<QGroupBox>(u"分组框1"_s, u"操作日志"_s);
    // Created here, before connectCore links the core's log lines to it; the window is its parent.
    m_logModel = new LogModel(this);
    超级列表框_日志 = named<QTableView>(u"超级列表框_日志"_s);
    超级列表框_日志->setModel(m_logModel);
    setUpReportList(超级列表框_日志);
    auto *groupLayout = new QVBoxLayout(分组框1);
    groupLayout->addWidget(超级列表框_日志);
    // The log group takes the spare height of the upper half.
    rows->addWidget(分组框1, 1);

    按钮_查看日志 = named<QPushButton>(u"按钮_查看日志"_s, u"查看日志"_s);
    按钮_发送文本 = named<QPushButton>(u"按钮_发送文本"_s, u"发送文本"_s);
    编辑框_发送内容 = named<QLineEdit>(u"编辑框_发送内容"_s);
    auto *sendRow = new QHBoxLayout;
    sendRow->addWidget(按钮_查看日志);
    sendRow->addWidget(按钮_发送文本);
    sendRow->addWidget(编辑框_发送内容, 1);
    rows->addLayout(sendRow);

    // Starts with no rows and two columns, client number and address; addClient appends the rows.
    超级列表框1 = named<QTableWidget>(u"超级列表框1"_s, 0, 2);
    超级列表框1->setHorizontalHeaderLabels({u"客户句柄"_s, u"客户IP"_s});
    setUpReportList(超级列表框1);
    标签1 = named<QLabel>(u"标签1"_s, u"发送给："_s);
    标签_接收者 = named<QLabel>(u"标签_接收者"_s);
    标签_接收提示消息 = named<QLabel>(u"标签_接收提示消息"_s, u"接收提示消息"_s);
    auto *labels = new QVBoxLayout;
    auto *receiver = new QHBoxLayout;
    receiver->addWidget(标签1);
    receiver->addWidget(标签_接收者, 1);
    labels->addLayout(receiver);
    labels->addWidget(标签_接收提示消息);
    // Stays empty until showServing fills it.
    标签_证书指纹 = named<QLabel>(u"标签_证书指纹"_s);
    标签_证书指纹->setWordWrap(true);
    标签_证书指纹->setTextInteractionFlags(Qt::TextSelectableByMouse);
    labels->addWidget(标签_证书指纹);
    labels->addStretch();
    auto *clientRow = new QHBoxLayout;
    clientRow->addWidget(超级列表框1, 1);
    clientRow->addLayout(labels, 1);
    rows->addLayout(clientRow);
    return upper;
}

QWidget *ConsoleWindow::buildLowerHalf()
{
    auto *lower = new QWidget;
    auto *rows = new QVBoxLayout(lower);
    rows->setContentsMargins(0, 0, 0, 0);

    按钮_教师名单模板 = named<QPushButton>(u"按钮_教师名单模板"_s, u"教师名单模板"_s);
    按钮_名单到表格 = named<QPushButton>(u"按钮_名单到表格"_s, u"名单到表格"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(按钮_教师名单模板);
    buttons->addWidget(按钮_名单到表格);
    buttons->addStretch();
    rows->addLayout(buttons);

    编辑框1 = named<QPlainTextEdit>(u"编辑框1"_s);
    编辑框1->setPlainText(SampleRoster);
    高级表格1 = named<QTableWidget>(u"高级表格1"_s, 0, RosterGridColumns);
    auto *grid = new QHBoxLayout;
    grid->addWidget(编辑框1, 1);
    // The grid gets twice the width of the text editor.
    grid->addWidget(高级表格1, 2);
    rows->addLayout(grid, 1);
    return lower;
}

void ConsoleWindow::connectCore()
{
    connect(&m_core, &ServerCore::clientConnected, this, &ConsoleWindow::addClient, Qt::QueuedConnection);
    // The departed client's number is not used; the list is rebuilt from the numbers still
    // connected.
    connect(
        &m_core, &ServerCore::clientDisconnected, this,
        [this](quint64, const QList<quint64> &remaining) { rebuildClients(remaining); }, Qt::QueuedConnection);
    // Every count change replaces the whole title, so the server's name stays in the title only
    // until the first change.
    connect(
        &m_core, &ServerCore::clientCountChanged, this,
        [this](int count) { setWindowTitle(u"当前连接用户数：%1"_s.arg(count)); }, Qt::QueuedConnection);
    // Log lines go to the model, which batches them before they appear as rows.
    connect(&m_core, &ServerCore::logLineAdded, m_logModel, &LogModel::appendLine, Qt::QueuedConnection);
    connect(&m_core, &ServerCore::messageLabelChanged, 标签_接收提示消息, &QLabel::setText, Qt::QueuedConnection);
    connect(&m_core, &ServerCore::copyStatusChanged, 标签_备份情况, &QLabel::setText, Qt::QueuedConnection);
    标签_备份情况->setText(m_core.copyStatus()); // when the console came after the server started

    // The log follows its end while the user has not scrolled away from it.
    connect(m_logModel, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        // Read before the rows arrive: insertion raises the maximum, so the bar is checked while
        // it still measures the old end.
        const QScrollBar *bar = 超级列表框_日志->verticalScrollBar();
        m_followLog = bar->value() == bar->maximum();
    });
    connect(m_logModel, &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_followLog)
            超级列表框_日志->scrollToBottom();
    });

    // Selecting a client row updates the receiver label.
    connect(超级列表框1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ConsoleWindow::showSelectedRow);
    connect(按钮_发送文本, &QPushButton::clicked, this, &ConsoleWindow::sendText);
    connect(按钮_查看日志, &QPushButton::clicked, this, &ConsoleWindow::openLogViewer);
    connect(按钮_教师名单模板, &QPushButton::clicked, this, &ConsoleWindow::writeRosterTemplate);
    connect(按钮_名单到表格, &QPushButton::clicked, this, &ConsoleWindow::rosterToGrid);
}

void ConsoleWindow::showServing()
{
    // The fingerprint is shown only from here, so it stays empty after a failed start.
    标签_证书指纹->setText(u"证书指纹：%1"_s.arg(m_core.fingerprint()));
    // The width is kept; only the height changes before minimizing.
    resize(width(), ServingHeight);
    showMinimized();
}

void ConsoleWindow::showStartFailure(const QString &reason)
{
    // The reason goes through the model like any log line, so it appears after the model's batch
    // delay.
    m_logModel->appendLine(reason);
    show();
}

void ConsoleWindow::addClient(quint64 client, const QString &address)
{
    // Rows are appended, so they follow the order of connection.
    const int row = 超级列表框1->rowCount();
    超级列表框1->insertRow(row);
    超级列表框1->setItem(row, 0, new QTableWidgetItem(QString::number(client)));
    超级列表框1->setItem(row, 1, new QTableWidgetItem(address));
}

void ConsoleWindow::rebuildClients(const QList<quint64> &remaining)
{
    // Rebuilt from the numbers alone: the addresses of the remaining clients are not shown again.
    超级列表框1->setRowCount(0);
    // Each remaining client gets an empty address.
    for (quint64 client : remaining)
        addClient(client, QString());
}

void ConsoleWindow::showSelectedRow()
{
    const QModelIndexList selected = 超级列表框1->selectionModel()->selectedRows();
    // The receiver label shows the selected row's position counted from 1, not the client number;
    // for example, selecting the third row shows 3.
    标签_接收者->setText(selected.isEmpty() ? QString() : QString::number(selected.constFirst().row() + 1));
}

void ConsoleWindow::sendText()
{
    const QModelIndexList selected = 超级列表框1->selectionModel()->selectedRows();
    const QString text = 编辑框_发送内容->text();
    // Nothing is sent without both a selected row and some text.
    if (selected.isEmpty() || text.isEmpty())
        return;
    // The client number is read back from the first column, which rebuilt rows still carry. Text
    // that is not a number parses to 0, and 0 sends nothing.
    const quint64 client = 超级列表框1->item(selected.constFirst().row(), 0)->text().toULongLong();
    if (client != 0)
        m_core.sendToClient(client, text);
}

void ConsoleWindow::openLogViewer()
{
    // The viewer is a child of the window, modal, and deleted when it closes.
    auto *viewer = new LogViewer(m_core.logFilePath(), this);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setModal(true);
    viewer->show();
}

void ConsoleWindow::writeRosterTemplate()
{
    // The template goes under the run directory. When writing fails, its error is shown and
    // nothing is opened.
    const QString path = rosterTemplatePath(m_core.runDirectory());
    const TemplateWriteResult written = ::writeRosterTemplate(path);
    if (!written.ok) {
        m_desktop.warn(this, written.error);
        return;
    }
    // When openFile returns false, a warning names the path.
    if (!m_desktop.openFile(path))
        m_desktop.warn(this, u"没有可以打开 %1 的程序"_s.arg(path));
}

void ConsoleWindow::rosterToGrid()
{
    // Every row is read at each of the RosterGridColumns positions, so rosterGridRows must give
    // each row at least that many fields.
    const QList<QStringList> rows = rosterGridRows(编辑框1->toPlainText());
    // Old items are dropped, and the row count is then set to exactly the new rows.
    高级表格1->clearContents();
    高级表格1->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < RosterGridColumns; ++column)
            高级表格1->setItem(row, column, new QTableWidgetItem(rows.at(row).at(column)));
    }
}
