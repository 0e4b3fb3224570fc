/*
 * Builds the client's single window: a header band with the semester label, navigation list and
 * connection status, a stack of pages with a hidden tab bar beside a side area, a notice row, and
 * a row of page buttons. The constructor wires signals from the pages, the session, its reply
 * router and the context to page switches, notices and status labels. startUp must follow
 * construction: it restores geometry and the remembered login, connects, and runs a countdown that
 * keeps the login and initialization buttons disabled for five ticks. A lasting notice is kept in
 * m_lastingNotice and returns whenever a short notice ends, until it is dismissed or a login is
 * accepted.
 */
#include "mainwindow.h"

#include "aboutpage.h"
#include "awardsearch.h"
#include "clientsettings.h"
#include "dialogs.h"
#include "initializationpage.h"
#include "loginpage.h"
#include "pacedsequence.h"
#include "replyrouter.h"
#include "semesterchoices.h"
#include "serverconnection.h"
#include "widgetnames.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// buildPages makes one tab per name in this order, and setPage and showPage cast a Page straight
// to a tab index, so each Page value must sit at its name's position here; the six page buttons
// take the first six captions.
const QStringList PageNames = {u"登录"_s,     u"初始化"_s, u"人员名单"_s,     u"教师名单导入"_s,
                               u"奖励列表"_s, u"关于"_s,   u"修改奖励金额"_s, u"奖励汇总"_s};

// Used whenever no usable saved size or on-screen position was stored.
constexpr QSize DefaultSize(927, 719);
constexpr QPoint DefaultPosition(50, 50);
// The buttons show 5, 4, 3, 2, 1 and come back enabled on the tick that reaches 0.
constexpr int CountdownStart = 5;

} // namespace

// Members initialize in the header's declaration order; the labels and 超级列表框1 take 外形框1 as parent,
// so 外形框1 must stay declared before them.
MainWindow::MainWindow(ClientContext &context, QWidget *parent)
    : QMainWindow(parent), 外形框1(named<QFrame>(this, u"外形框1"_s)),
      透明标签_学年提示(named<QLabel>(外形框1, u"透明标签_学年提示"_s, u"本学期\n（服务器还没告知）"_s)),
      超级列表框1(new NavigationList(外形框1)),
      透明标签_服务器关闭提示(named<QLabel>(外形框1, u"透明标签_服务器关闭提示"_s)),
      透明标签_自动重连提示(named<QLabel>(外形框1, u"透明标签_自动重连提示"_s)),
      选择夹1(named<QTabWidget>(this, u"选择夹1"_s)),
      透明标签_异步发送提示(named<QLabel>(this, u"透明标签_异步发送提示"_s)),
      按钮_关闭提示(named<QPushButton>(this, u"按钮_关闭提示"_s, u"知道了"_s)),
      // Captioned with the page each one opens: the user never sees the controls' own names.
      按钮_子夹0(named<QPushButton>(this, u"按钮_子夹0"_s, PageNames.at(0))),
      按钮_子夹1(named<QPushButton>(this, u"按钮_子夹1"_s, PageNames.at(1))),
      按钮_子夹2(named<QPushButton>(this, u"按钮_子夹2"_s, PageNames.at(2))),
      按钮_子夹3(named<QPushButton>(this, u"按钮_子夹3"_s, PageNames.at(3))),
      按钮_子夹4(named<QPushButton>(this, u"按钮_子夹4"_s, PageNames.at(4))),
      按钮_子夹5(named<QPushButton>(this, u"按钮_子夹5"_s, PageNames.at(5))),
      按钮_连接(named<QPushButton>(this, u"按钮_连接"_s, u"连接"_s)),
      按钮_断开(named<QPushButton>(this, u"按钮_断开"_s, u"重新连接服务器"_s)),
      时钟_启动等待(named<QTimer>(this, u"时钟_启动等待"_s)), m_context(context), m_loginPage(new LoginPage(context)),
      m_initializationPage(new InitializationPage(context))
{
    setWindowTitle(u"Tavrelo"_s);
    // The address is read from the initialization page at each connect, so an edited address
    // applies to the next connect without rewiring.
    m_connection = new ServerConnection(
        context, [this] { return m_initializationPage->serverAddress(); }, 按钮_连接, this);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(buildHeader());
    // The page area takes all spare height; the header, notice row and buttons keep their natural
    // sizes.
    layout->addWidget(buildPages(), 1);
    layout->addWidget(buildNoticeRow());
    layout->addWidget(buildButtons());
    setCentralWidget(central);

    // setPage needs the page layouts that buildPages filled, so the layout steps above must come
    // first.
    setPage(Page::Login, m_loginPage);
    setPage(Page::Initialization, m_initializationPage);
    auto *about = new AboutPage(context);
    setPage(Page::About, about);
    // Once the About page reports a trusted certificate, a new connect is made at once.
    connect(about, &AboutPage::certificateTrusted, m_connection, [this] { m_connection->connectToServer(); });

    connect(超级列表框1, &NavigationList::chosen, this, &MainWindow::navigate);
    connect(时钟_启动等待, &QTimer::timeout, this, &MainWindow::countDown);
    connect(按钮_连接, &QPushButton::clicked, m_connection, [this] { m_connection->connectToServer(); });
    connect(按钮_断开, &QPushButton::clicked, m_connection, [this] { m_connection->reconnectToServer(); });
    connect(m_initializationPage, &InitializationPage::serverSemesterChosen, m_connection,
            &ServerConnection::renewAfterSemesterChoice);
    connect(m_initializationPage, &InitializationPage::rosterEntryWanted, this, [this] { showPage(Page::Roster); });
    connect(m_initializationPage, &InitializationPage::rosterImportWanted, this,
            [this] { showPage(Page::RosterImport); });
    connect(m_initializationPage, &InitializationPage::amountsWanted, this, [this] { showPage(Page::Amounts); });
    // As if 登录 was chosen in the navigation list, so the page looks the same.
    connect(m_loginPage, &LoginPage::passwordChangeWanted, this, [this] { navigate(NavigationItem::Login); });
    // A login moves straight to the award list with its search groups showing.
    connect(&m_context.session().router(), &ReplyRouter::loginAccepted, this, [this] {
        // The user has moved on: what a lasting notice said before comes back no more.
        m_lastingNotice.clear();
        Q_EMIT searchGroupsShown(true);
        showPage(Page::Awards);
    });
    connect(&m_context, &ClientContext::noticeShown, this,
            [this](const QString &text) { showNoticeText(text, false); });
    connect(&m_context, &ClientContext::lastingNoticeShown, this, [this](const QString &text) {
        m_lastingNotice = text;
        showNoticeText(text, true);
    });
    // A short notice ends; one that must stay comes back until it is dismissed.
    connect(&m_context, &ClientContext::noticeHidden, this, [this] {
        if (m_lastingNotice.isEmpty()) {
            透明标签_异步发送提示->hide();
            按钮_关闭提示->hide();
        } else {
            showNoticeText(m_lastingNotice, true);
        }
    });
    // Dismissing clears the kept text too, so the next noticeHidden hides the row instead of
    // bringing the notice back.
    connect(按钮_关闭提示, &QPushButton::clicked, this, [this] {
        m_lastingNotice.clear();
        透明标签_异步发送提示->hide();
        按钮_关闭提示->hide();
    });
    connect(m_connection, &ServerConnection::retryStatusChanged, 透明标签_自动重连提示, &QLabel::setText);
    ClientSession &session = m_context.session();
    connect(&session, &ClientSession::connectionStatusChanged, 透明标签_服务器关闭提示, &QLabel::setText);
    connect(&session, &ClientSession::connecting, this, &MainWindow::showConnecting);
    connect(&session, &ClientSession::pinStatusChanged, 透明标签_服务器关闭提示,
            [this] { 透明标签_服务器关闭提示->setToolTip(serverpin::describe(m_context.session().pinStatus())); });
    // Set once here for the pin status at construction; the connection above keeps it current
    // afterwards.
    透明标签_服务器关闭提示->setToolTip(serverpin::describe(session.pinStatus()));
    // The label keeps its placeholder until the router reports a semester code.
    connect(&m_context.session().router(), &ReplyRouter::semesterArrived, 透明标签_学年提示,
            [this](const QString &code) { 透明标签_学年提示->setText(u"本学期\n"_s + semesterTitle(code)); });
}

MainWindow::~MainWindow()
{
    // Saves settings and disconnects even when the window is destroyed without a close event.
    saveAndDisconnect();
}

QWidget *MainWindow::buildHeader()
{
    外形框1->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(外形框1);
    layout->addWidget(透明标签_学年提示);
    layout->addWidget(超级列表框1, 1);
    // Wide enough for the longest status, so the navigation list keeps its width as texts change.
    const int statusWidth =
        透明标签_服务器关闭提示->fontMetrics().horizontalAdvance(u"30 秒后自动重新连接（第 99 次）"_s);
    for (QLabel *label : {透明标签_服务器关闭提示, 透明标签_自动重连提示})
        label->setMinimumWidth(statusWidth + 8);
    auto *status = new QVBoxLayout;
    status->addStretch();
    status->addWidget(透明标签_服务器关闭提示);
    status->addWidget(透明标签_自动重连提示);
    status->addStretch();
    layout->addLayout(status);
    return 外形框1;
}

// The notice line above the page buttons; it keeps its room while empty, so nothing jumps.
QWidget *MainWindow::buildNoticeRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(透明标签_异步发送提示, 1);
    layout->addWidget(按钮_关闭提示);
    // Both are cast to QWidget so the initializer list has a single element type.
    for (QWidget *widget : {static_cast<QWidget *>(透明标签_异步发送提示), static_cast<QWidget *>(按钮_关闭提示)}) {
        QSizePolicy keepRoom = widget->sizePolicy();
        keepRoom.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(keepRoom);
        // Hidden from the start; with size retention the row still keeps its height.
        widget->hide();
    }
    透明标签_异步发送提示->setTextFormat(Qt::PlainText); // notices may carry the server's words
    透明标签_异步发送提示->setWordWrap(true);
    // A path or a fingerprint in a notice can be selected and copied.
    透明标签_异步发送提示->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return row;
}

// Only a lasting notice shows the dismiss button; a short one hides it even if a lasting notice
// was on screen.
void MainWindow::showNoticeText(const QString &text, bool lasting)
{
    透明标签_异步发送提示->setText(text);
    透明标签_异步发送提示->show();
    按钮_关闭提示->setVisible(lasting);
}

QWidget *MainWindow::buildPages()
{
    // Pages are switched only through showPage; the user never sees tabs.
    选择夹1->tabBar()->hide();
    // Each page gets an empty, margin-free layout stored at the same index as its tab, so
    // m_pageLayouts and 选择夹1 stay parallel.
    for (const QString &name : PageNames) {
        auto *page = new QWidget;
        page->setObjectName(u"页_"_s + name);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        m_pageLayouts.append(pageLayout);
        选择夹1->addTab(page, name);
    }
    // Left empty until setSideWidget adds content.
    m_sideArea = new QWidget;
    m_sideArea->setObjectName(u"侧栏"_s);
    auto *sideLayout = new QVBoxLayout(m_sideArea);
    sideLayout->setContentsMargins(0, 0, 0, 0);

    auto *area = new QWidget(this);
    auto *layout = new QHBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_sideArea);
    layout->addWidget(选择夹1, 1);
    return area;
}

QWidget *MainWindow::buildButtons()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const QList<QPushButton *> pageButtons = {按钮_子夹0, 按钮_子夹1, 按钮_子夹2, 按钮_子夹3, 按钮_子夹4, 按钮_子夹5};
    // Paired by index with pageButtons; the last two page names have no button in this row.
    const QList<Page> pages = {Page::Login,        Page::Initialization, Page::Roster,
                               Page::RosterImport, Page::Awards,         Page::About};
    for (qsizetype i = 0; i < pageButtons.size(); ++i) {
        layout->addWidget(pageButtons[i]);
        // The page is captured by value for each button, so each click opens its own page.
        connect(pageButtons[i], &QPushButton::clicked, this, [this, page = pages[i]] { openPage(page); });
    }
    layout->addStretch();
    layout->addWidget(按钮_连接);
    layout->addWidget(按钮_断开);
    // Both start hidden.
    按钮_连接->hide();
    按钮_断开->hide();
    return row;
}

void MainWindow::setPage(Page page, QWidget *content)
{
    // Any widget already in the page is deleted before the new content goes in, so setting a page
    // twice destroys the earlier content.
    QVBoxLayout *layout = m_pageLayouts.at(static_cast<int>(page));
    while (QLayoutItem *old = layout->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    layout->addWidget(content);
}

void MainWindow::showPage(Page page)
{
    选择夹1->setCurrentIndex(static_cast<int>(page));
}

// A page button. The award list comes with its search for a logged-in user, also after 登录 hid it
// (Yes to the password suggestion goes there): without it a read brings only the user's own
// records, often none, and nothing says why.
void MainWindow::openPage(Page page)
{
    showPage(page);
    // The search groups are shown only when loggedIn is exactly 1.
    if (page == Page::Awards && m_context.session().state().loggedIn == 1)
        Q_EMIT searchGroupsShown(true);
}

void MainWindow::setSideWidget(QWidget *widget)
{
    // Widgets stack downwards in the order of the calls.
    m_sideArea->layout()->addWidget(widget);
}

void MainWindow::startUp()
{
    // Statuses are cleared and both buttons disabled with "5" before the connect starts, so
    // nothing from an earlier run stays visible while it runs.
    透明标签_服务器关闭提示->clear();
    透明标签_自动重连提示->clear();
    时钟_启动等待->setInterval(m_context.timings().countdownTick);
    for (QPushButton *button : {m_initializationPage->按钮_初始化, m_loginPage->按钮_登录}) {
        button->setText(QString::number(CountdownStart));
        button->setEnabled(false);
    }
    Q_EMIT nameBoxesToClear();
    // The semester choices are built around the current calendar year.
    m_initializationPage->fillServerSemesters(QDate::currentDate().year());
    m_loginPage->restoreRememberedLogin();
    restoreGeometry();
    const clientsettings::ServerAddress address = clientsettings::readServerAddress(m_context.session().settingsPath());
    // The page gets the saved address before connecting, so later connects through
    // ServerConnection read the same one.
    m_initializationPage->setServerAddress(address);
    m_context.session().connectAtStartup(address.address, address.port);
    m_context.session().search().reset();
    showPage(Page::Login);
    时钟_启动等待->start();
}

// Missing or zero values keep the design size and position; a window off every screen comes back.
void MainWindow::restoreGeometry()
{
    const clientsettings::WindowGeometry geometry = clientsettings::readGeometry(m_context.session().settingsPath());
    // A saved width or height of 0, for example, gives the 927×719 design size.
    resize(geometry.width > 0 && geometry.height > 0 ? QSize(geometry.width, geometry.height) : DefaultSize);
    const QPoint position(geometry.left, geometry.top);
    // A point 20 pixels inside the top-left corner must lie on a screen; a window saved at (-5,
    // -5) tests (15, 15).
    const bool onScreen = QGuiApplication::screenAt(position + QPoint(20, 20)) != nullptr;
    move(geometry.hasPosition && onScreen ? position : DefaultPosition);
}

// "正在连接…" while a connect is under way; a connect that ends without a status text of its own
// leaves the one that was there before.
void MainWindow::showConnecting(bool active)
{
    if (active) {
        // The status before connecting is kept so it can return when the connect ends.
        m_statusBeforeConnecting = 透明标签_服务器关闭提示->text();
        透明标签_服务器关闭提示->setText(u"正在连接…"_s);
    } else if (透明标签_服务器关闭提示->text() == u"正在连接…"_s) {
        透明标签_服务器关闭提示->setText(m_statusBeforeConnecting);
    }
}

void MainWindow::countDown()
{
    QPushButton *initialize = m_initializationPage->按钮_初始化;
    QPushButton *login = m_loginPage->按钮_登录;
    for (QPushButton *button : {initialize, login})
        button->setText(QString::number(button->text().toInt() - 1));
    // Either button reaching 0 ends the countdown and restores both captions and states together.
    if (login->text() == u"0"_s || initialize->text() == u"0"_s) {
        initialize->setText(u"初始化"_s);
        login->setText(u"登录"_s);
        initialize->setEnabled(true);
        login->setEnabled(true);
        时钟_启动等待->stop();
    }
}

void MainWindow::navigate(NavigationItem item)
{
    // Login, InitializeRoster and About hide the search groups; EditRecords shows them through
    // showEditRecords.
    switch (item) {
    case NavigationItem::Login:
        showPage(Page::Login);
        if (m_context.session().state().loggedIn == 1)
            Q_EMIT loginPageShownWhileLoggedIn();
        hidePageGroups();
        break;
    case NavigationItem::InitializeRoster:
        showPage(Page::Initialization);
        hidePageGroups();
        break;
    case NavigationItem::EditRecords:
        showEditRecords();
        break;
    case NavigationItem::Exit:
        // The question defaults to No, so only an explicit Yes closes the window and quits.
        if (m_context.dialogs().confirm(this, u"确定退出吗？"_s)) {
            close();
            QCoreApplication::quit();
        }
        break;
    case NavigationItem::About:
        showPage(Page::About);
        hidePageGroups();
        break;
    case NavigationItem::Reconnect:
        m_connection->reconnectToServer();
        break;
    }
}

void MainWindow::showEditRecords()
{
    const ClientState &state = m_context.session().state();
    // Without a login the user is told to log in and the page does not change.
    if (state.loggedIn == 0) {
        m_context.dialogs().inform(this, u"请先登录"_s);
        return;
    }
    showPage(Page::Awards);
    Q_EMIT teacherChoiceReset();
    Q_EMIT searchGroupsShown(true);
    AwardSearch &search = m_context.session().search();
    // Refills the search's semesters, selects the current one, then lists the records of 全_当前用户.
    search.refillSemesters(state.currentSemester);
    search.showSemester(state.currentSemester);
    search.showOwnRecords(state.全_当前用户);
}

void MainWindow::hidePageGroups()
{
    Q_EMIT searchGroupsShown(false);
}

// Paced work of the pages (an import, an amounts save) sends nothing after the window closed.
void MainWindow::closeEvent(QCloseEvent *event)
{
    for (PacedSequence *sequence : findChildren<PacedSequence *>())
        sequence->stop();
    saveAndDisconnect();
    // The close always goes ahead once the paced work has been stopped and the settings written.
    event->accept();
}

void MainWindow::saveAndDisconnect()
{
    const QString file = m_context.session().settingsPath();
    // true marks the position as present, so restoreGeometry uses it next time when it lies on a
    // screen.
    clientsettings::writeGeometry(file, {height(), width(), y(), x(), true});
    m_initializationPage->saveServerAddress();
    m_context.session().disconnectFromServer();
}
