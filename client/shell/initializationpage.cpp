/*
 * Builds the initialization page and keeps its boxes in step with the session's ReplyRouter. Most
 * widgets start hidden: the setup and amounts groups open on setupAccepted and close on setupLost,
 * and the address box shows only while it is being edited. User actions either send requests
 * through the session or emit signals that let the assembly switch pages. A chosen semester waits
 * in m_chosenSemester until a semesterArrived reply, after which a notice says whether it took.
 */
#include "initializationpage.h"

#include "buttonpause.h"
#include "clientcontext.h"
#include "combos.h"
#include "dialogs.h"
#include "replyrouter.h"
#include "semesterchoices.h"
#include "setuppasswordmemory.h"
#include "shellrequests.h"
#include "visibletext.h"
#include "widgetnames.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The address button's text doubles as its state: toggleAddressEditing compares it with
// AddressIdle to tell the first press from the second.
const QString AddressIdle = u"设置服务器 ip"_s;
const QString AddressEditing = u"ip 设置中…"_s;
// Appended to the title of the server's semester, both in the list and in the placeholder.
const QString CurrentMark = u"　← 当前学期"_s;

// Four dotted numbers, as the settings file and the address box show them.
bool isIpv4Address(const QString &text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    return std::all_of(parts.cbegin(), parts.cend(), [](const QString &part) {
        const bool digits = std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        return digits && !part.isEmpty() && part.size() <= 3 && part.toInt() <= 255;
    });
}

} // namespace

InitializationPage::InitializationPage(ClientContext &context, QWidget *parent)
    : QWidget(parent), 编辑框_初始化密码(named<QLineEdit>(this, u"编辑框_初始化密码"_s)),
      透明标签16(named<QLabel>(this, u"透明标签16"_s, u"初始化密码"_s)),
      透明标签_初始化密码提示(named<QLabel>(this, u"透明标签_初始化密码提示"_s)),
      按钮_初始化(named<QPushButton>(this, u"按钮_初始化"_s, u"初始化"_s)),
      分组框6(named<QGroupBox>(this, u"分组框6"_s, u"设置服务器端地址"_s)),
      IP编辑框_服务器ip(named<QLineEdit>(分组框6, u"IP编辑框_服务器ip"_s)),
      编辑框_端口(named<QLineEdit>(分组框6, u"编辑框_端口"_s)),
      按钮_设置服务器ip(named<QPushButton>(分组框6, u"按钮_设置服务器ip"_s, AddressIdle)),
      分组框_修改初化密码(named<QGroupBox>(this, u"分组框_修改初化密码"_s, u"初始化设置"_s)),
      编辑框_修改初始化密码(named<QLineEdit>(分组框_修改初化密码, u"编辑框_修改初始化密码"_s)),
      编辑框_修改录入者姓名(named<QLineEdit>(分组框_修改初化密码, u"编辑框_修改录入者姓名"_s)),
      按钮_修改初始化密码(named<QPushButton>(分组框_修改初化密码, u"按钮_修改初始化密码"_s, u"修改初始化密码"_s)),
      组合框_服务器学期(named<QComboBox>(分组框_修改初化密码, u"组合框_服务器学期"_s)),
      透明标签_学期说明(named<QLabel>(分组框_修改初化密码, u"透明标签_学期说明"_s,
                                      u"A 是秋季学期（9月至次年2月），B 是春季学期（3月至8月）；"
                                      "前面的年份是学年开始的那一年，如 2026B 是 2027年3月至8月。"_s)),
      按钮_逐条输入名单(named<QPushButton>(分组框_修改初化密码, u"按钮_逐条输入名单"_s, u"逐条输入名单"_s)),
      按钮_批量导入名单(named<QPushButton>(分组框_修改初化密码, u"按钮_批量导入名单"_s, u"批量导入名单"_s)),
      标签_备份情况(named<QLabel>(分组框_修改初化密码, u"标签_备份情况"_s)),
      分组框_修改奖励金额(named<QGroupBox>(this, u"分组框_修改奖励金额"_s, u"修改奖励等级的金额"_s)),
      按钮_修改奖励金额(named<QPushButton>(分组框_修改奖励金额, u"按钮_修改奖励金额"_s, u"修改奖励金额"_s)),
      m_context(context)
{
    // Passwords are never shown as typed.
    编辑框_初始化密码->setEchoMode(QLineEdit::Password);
    编辑框_修改初始化密码->setEchoMode(QLineEdit::Password);
    // The box takes the password an installer gave the desk (kept in the credential store). Each
    // installation makes its own first password, so the hint says where it is kept, never what it is.
    auto *setupPassword = new SetupPasswordMemory(m_context.session().settingsPath(), this);
    // The stored password can also arrive through this signal; it fills the box only while the box
    // is empty, so nothing the user typed is overwritten.
    connect(setupPassword, &SetupPasswordMemory::passwordRestored, this, [this](const QString &password) {
        if (编辑框_初始化密码->text().isEmpty())
            编辑框_初始化密码->setText(password);
    });
    // Whatever restore() returns now goes in at once; a later arrival is handled by the connection
    // above.
    编辑框_初始化密码->setText(setupPassword->restore());
    编辑框_初始化密码->setMaximumWidth(240);
    透明标签_初始化密码提示->setText(
        u"新装的系统，初始化密码写在服务器的设置文件 server_setup.ini 中 <初始化><密码> 一项"
        "（这个文件的位置见服务器的使用说明）；初始化后请在“初始化设置”中改成学校自己的密码。"_s);
    透明标签_初始化密码提示->setWordWrap(true);
    透明标签_初始化密码提示->setTextInteractionFlags(Qt::TextSelectableByMouse);
    透明标签_学期说明->setWordWrap(true);
    // The server's words, a folder's name among them: shown as they stand, never as markup.
    标签_备份情况->setTextFormat(Qt::PlainText);
    标签_备份情况->setWordWrap(true);
    标签_备份情况->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ignoreWheel(组合框_服务器学期);

    // The pattern accepts partial addresses while typing, such as "192.168." or "999", so it keeps
    // only digits and dots out; the full check happens in isIpv4Address when the edit is
    // confirmed.
    IP编辑框_服务器ip->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"^(\\d{1,3}(\\.\\d{0,3}){0,3})?$"_s), IP编辑框_服务器ip));
    IP编辑框_服务器ip->hide();
    编辑框_端口->hide();
    // The setup groups stay hidden until the router reports setupAccepted.
    分组框_修改初化密码->hide();
    分组框_修改奖励金额->hide();
    buildLayout();

    connect(按钮_初始化, &QPushButton::clicked, this, &InitializationPage::initialize);
    // Enter goes through the same enabled check, so it cannot bypass the pause that follows a
    // send.
    connect(编辑框_初始化密码, &QLineEdit::returnPressed, this, [this] {
        if (按钮_初始化->isEnabled())
            initialize();
    });
    connect(按钮_修改初始化密码, &QPushButton::clicked, this, &InitializationPage::changeSetup);
    connect(组合框_服务器学期, &QComboBox::activated, this, &InitializationPage::chooseServerSemester);
    connect(按钮_设置服务器ip, &QPushButton::clicked, this, &InitializationPage::toggleAddressEditing);
    connect(按钮_逐条输入名单, &QPushButton::clicked, this, &InitializationPage::rosterEntryWanted);
    connect(按钮_批量导入名单, &QPushButton::clicked, this, &InitializationPage::rosterImportWanted);
    connect(按钮_修改奖励金额, &QPushButton::clicked, this, &InitializationPage::amountsWanted);
    // Each change to the name is passed to the session, including the one caused by
    // setupValuesArrived below.
    connect(编辑框_修改录入者姓名, &QLineEdit::textChanged, &m_context.session(), &ClientSession::setInitializerName);
    // The server's current setup values fill the change boxes; setting the name here also passes
    // it to the session through the connection above.
    connect(&m_context.session().router(), &ReplyRouter::setupValuesArrived, this,
            [this](const QString &password, const QString &name) {
                编辑框_修改初始化密码->setText(password);
                编辑框_修改录入者姓名->setText(name);
            });
    const ReplyRouter &router = m_context.session().router();
    connect(&router, &ReplyRouter::setupAccepted, this, [this] { showSetupGroups(true); });
    // The groups stay open while this connection holds the setup rights, whichever pages were
    // visited meanwhile.
    connect(&router, &ReplyRouter::setupLost, this, [this] { showSetupGroups(false); });
    connect(&router, &ReplyRouter::setupRefused, this,
            [this] { m_context.showNotice(u"初始化密码不对，请重新输入"_s); });
    connect(&router, &ReplyRouter::semesterArrived, this, &InitializationPage::semesterArrived);
    // The backup text goes through visibleText before it reaches the plain-text label.
    connect(&router, &ReplyRouter::backupStatusArrived, this,
            [this](const QString &text) { 标签_备份情况->setText(visibleText(text)); });
}

void InitializationPage::buildLayout()
{
    auto *password = new QHBoxLayout;
    password->addWidget(透明标签16);
    password->addWidget(编辑框_初始化密码);
    password->addWidget(按钮_初始化);
    password->addStretch();

    auto *address = new QHBoxLayout(分组框6);
    address->addWidget(IP编辑框_服务器ip);
    address->addWidget(编辑框_端口);
    address->addWidget(按钮_设置服务器ip);

    auto *setup = new QFormLayout(分组框_修改初化密码);
    setup->addRow(u"初始化密码"_s, 编辑框_修改初始化密码);
    setup->addRow(u"初始化者姓名"_s, 编辑框_修改录入者姓名);
    setup->addRow(按钮_修改初始化密码);
    setup->addRow(u"选择设置一个新学期"_s, 组合框_服务器学期);
    setup->addRow(透明标签_学期说明);
    auto *roster = new QHBoxLayout;
    roster->addWidget(按钮_逐条输入名单);
    roster->addWidget(按钮_批量导入名单);
    setup->addRow(roster);
    setup->addRow(u"服务器备份"_s, 标签_备份情况);

    auto *amounts = new QVBoxLayout(分组框_修改奖励金额);
    amounts->addWidget(按钮_修改奖励金额);

    auto *groups = new QHBoxLayout;
    groups->addWidget(分组框_修改初化密码);
    groups->addWidget(分组框_修改奖励金额, 0, Qt::AlignTop);
    groups->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(password);
    layout->addWidget(透明标签_初始化密码提示);
    layout->addWidget(分组框6);
    layout->addLayout(groups);
    layout->addStretch();
}

// Each entry shows the semester's title and carries its code as item data; showCurrentSemester
// matches by that data, not by the shown text.
void InitializationPage::fillServerSemesters(int calendarYear)
{
    组合框_服务器学期->clear();
    for (const QString &code : serverSemesterChoices(calendarYear))
        组合框_服务器学期->addItem(semesterTitle(code), code);
    showCurrentSemester();
}

// The list shows the server's semester, marked; one that is not among the entries stands in the
// box as its placeholder.
void InitializationPage::showCurrentSemester()
{
    const QString current = m_context.session().state().currentSemester;
    // With current "2025A" and entries 2024B, 2025A and 2025B, only the 2025A entry gets
    // CurrentMark, and every other entry gets back its plain title.
    for (int i = 0; i < 组合框_服务器学期->count(); ++i) {
        const QString code = 组合框_服务器学期->itemData(i).toString();
        组合框_服务器学期->setItemText(i, semesterTitle(code) + (code == current ? CurrentMark : QString()));
    }
    组合框_服务器学期->setPlaceholderText(current.isEmpty() ? QString() : semesterTitle(current) + CurrentMark);
    // When the current code is not among the entries, findData gives -1, so nothing is selected
    // and the placeholder shows the current semester instead.
    组合框_服务器学期->setCurrentIndex(组合框_服务器学期->findData(current));
}

void InitializationPage::semesterArrived(const QString &code)
{
    showCurrentSemester();
    // An empty m_chosenSemester means no choice is pending, so the greeting only refreshes the
    // list.
    if (m_chosenSemester.isEmpty())
        return;
    m_context.showNotice(code == m_chosenSemester ? u"服务器的学期已改为 %1"_s.arg(semesterTitle(code))
                                                  : u"服务器的学期没有改变，仍是 %1"_s.arg(semesterTitle(code)));
    // Cleared so later greetings pass without a notice.
    m_chosenSemester.clear();
}

void InitializationPage::showSetupGroups(bool visible)
{
    分组框_修改初化密码->setVisible(visible);
    分组框_修改奖励金额->setVisible(visible);
}

void InitializationPage::setServerAddress(const clientsettings::ServerAddress &address)
{
    IP编辑框_服务器ip->setText(address.address);
    编辑框_端口->setText(QString::number(address.port));
}

clientsettings::ServerAddress InitializationPage::serverAddress() const
{
    const int port = 编辑框_端口->text().toInt();
    // toInt gives 0 for text that is not a number, so "abc" and "70000" both yield port 0, while
    // "8080" yields 8080.
    return {IP编辑框_服务器ip->text(), port > 0 && port <= 0xFFFF ? static_cast<quint16>(port) : quint16{0}};
}

void InitializationPage::saveServerAddress()
{
    // The raw text of both boxes is written, so the port box is stored as it stands.
    clientsettings::writeServerAddress(m_context.session().settingsPath(), IP编辑框_服务器ip->text(),
                                       编辑框_端口->text());
}

void InitializationPage::initialize()
{
    // The notice does not stop the attempt; only an empty password does.
    m_context.warnIfDisconnected();
    if (编辑框_初始化密码->text().isEmpty()) {
        m_context.dialogs().inform(window(), u"请输入初始化密码"_s);
        return;
    }
    m_context.session().sendInitialization(编辑框_初始化密码->text());
    // The button pauses only after a password was actually sent.
    pauseButton(按钮_初始化, m_context.timings().buttonPause);
}

void InitializationPage::changeSetup()
{
    const QString password = 编辑框_修改初始化密码->text();
    // Only the password is required; an empty name is sent as it stands.
    if (password.isEmpty()) {
        m_context.dialogs().inform(window(), u"请输入修改的初始化密码"_s);
        return;
    }
    m_context.session().send(setupChangeRequest(password, 编辑框_修改录入者姓名->text()));
    // The session is told after the request is sent.
    m_context.session().setupPasswordChanged(password);
}

// The whole school works in the server's semester, so a choice is asked about first; the list
// goes back to the current semester until the server greets with the new one.
void InitializationPage::chooseServerSemester(int index)
{
    const QString chosen = 组合框_服务器学期->itemData(index).toString();
    const ClientState &state = m_context.session().state();
    const QString current = state.currentSemester;
    // Reverting first means the box shows the server's semester whatever happens next: on cancel,
    // on no connection, or while a confirmed choice waits for the server.
    showCurrentSemester();
    // Picking the current entry, or one without a code, does nothing.
    if (chosen.isEmpty() || chosen == current)
        return;
    if (state.connected == 0) {
        m_context.warnIfDisconnected();
        return;
    }
    if (!m_context.dialogs().confirm(window(), semesterChangeQuestion(current, chosen)))
        return;
    // The choice is written to the settings file before it is sent, and m_chosenSemester is set so
    // semesterArrived can report the outcome.
    clientsettings::writeChosenSemester(m_context.session().settingsPath(), chosen);
    m_context.session().send(semesterChoiceRequest(chosen));
    m_chosenSemester = chosen;
    Q_EMIT serverSemesterChosen();
}

// The new address is used by the next connect; the client does not reconnect by itself.
void InitializationPage::toggleAddressEditing()
{
    // First press: show the address box and switch the button's text to AddressEditing.
    if (按钮_设置服务器ip->text() == AddressIdle) {
        IP编辑框_服务器ip->show();
        按钮_设置服务器ip->setText(AddressEditing);
        return;
    }
    // Second press: an invalid address keeps the box open and the text unchanged, so the user can
    // correct it and press again.
    if (!isIpv4Address(IP编辑框_服务器ip->text())) {
        m_context.dialogs().inform(window(), u"请输入正确的服务器 ip 地址，例如 192.168.1.10"_s);
        return;
    }
    IP编辑框_服务器ip->hide();
    按钮_设置服务器ip->setText(AddressIdle);
    // Saved only after the address passed the check.
    saveServerAddress();
}
