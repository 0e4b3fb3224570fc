#include "loginpage.h"

#include "awardsearch.h"
#include "buttonpause.h"
#include "clientcontext.h"
#include "dialogs.h"
#include "fields.h"
#include "gbk.h"
#include "loginmemory.h"
#include "namecleaning.h"
#include "protocol.h"
#include "replyrouter.h"
#include "shellrequests.h"
#include "widgetnames.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LoginPage::LoginPage(ClientContext &context, QWidget *parent)
    : QWidget(parent), 编辑框_登录用户名(named<QLineEdit>(this, u"编辑框_登录用户名"_s)),
      编辑框_登录密码(named<QLineEdit>(this, u"编辑框_登录密码"_s)),
      选择框_记住用户名(named<QCheckBox>(this, u"选择框_记住用户名"_s, u"记住用户名"_s)),
      选择框_记住密码(named<QCheckBox>(this, u"选择框_记住密码"_s, u"记住密码"_s)),
      按钮_登录(named<QPushButton>(this, u"按钮_登录"_s, u"登录"_s)),
      列表框_教师姓名选择_登录(named<QListWidget>(this, u"列表框_教师姓名选择_登录"_s)),
      按钮_修改登录密码(named<QPushButton>(this, u"按钮_修改登录密码"_s, u"修改登录密码"_s)), m_context(context),
      m_memory(new LoginMemory(context.session().settingsPath(), this))
{
    编辑框_登录用户名->setReadOnly(true);
    编辑框_登录密码->setEchoMode(QLineEdit::Password);
    按钮_修改登录密码->hide();

    auto *form = new QFormLayout;
    form->addRow(u"用户名"_s, 编辑框_登录用户名);
    form->addRow(u"密  码"_s, 编辑框_登录密码);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(选择框_记住用户名);
    boxes->addWidget(选择框_记住密码);
    form->addRow(boxes);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(按钮_登录);
    buttons->addWidget(按钮_修改登录密码);
    form->addRow(buttons);

    auto *left = new QVBoxLayout;
    left->addStretch();
    left->addLayout(form);
    left->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addStretch();
    layout->addLayout(left);
    layout->addSpacing(24);
    layout->addWidget(列表框_教师姓名选择_登录);
    layout->addStretch();

    connect(列表框_教师姓名选择_登录, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> picked = 列表框_教师姓名选择_登录->selectedItems();
        if (picked.isEmpty())
            return;
        编辑框_登录用户名->setText(picked.first()->text());
        编辑框_登录密码->setFocus();
    });
    // Enter in the password box logs in, unless the button is held back (countdown, pause).
    connect(编辑框_登录密码, &QLineEdit::returnPressed, this, [this] {
        if (按钮_登录->isEnabled())
            按钮_登录->click();
    });
    connect(按钮_登录, &QPushButton::clicked, this, &LoginPage::login);
    connect(按钮_修改登录密码, &QPushButton::clicked, this, &LoginPage::changePassword);
    connect(&m_context.session().router(), &ReplyRouter::nameListArrived, this, &LoginPage::fillNames);
    connect(m_memory, &LoginMemory::passwordRestored, this, &LoginPage::showStoredPassword);
    connect(m_memory, &LoginMemory::cannotRemember, this, [this](const QString &text) {
        选择框_记住密码->setChecked(false);
        m_context.dialogs().inform(this, text);
    });
}

void LoginPage::restoreRememberedLogin()
{
    const auto remembered = m_memory->restore();
    编辑框_登录用户名->setText(remembered.name);
    编辑框_登录密码->setText(remembered.clearPassword);
    选择框_记住用户名->setChecked(!remembered.name.isEmpty());
    选择框_记住密码->setChecked(!remembered.clearPassword.isEmpty());
}

// The store answers later; what the user typed meanwhile stays.
void LoginPage::showStoredPassword(const QString &password)
{
    if (password.isEmpty() || !编辑框_登录密码->text().isEmpty())
        return;
    编辑框_登录密码->setText(password);
    选择框_记住密码->setChecked(true);
}

void LoginPage::login()
{
    m_memory->remember(编辑框_登录用户名->text(), 选择框_记住用户名->isChecked(), 编辑框_登录密码->text(),
                       选择框_记住密码->isChecked());
    ClientState &state = m_context.session().state();
    state.全_当前用户 = removeNameCharacters(编辑框_登录用户名->text(), NameCharacters::Symbols);
    state.loginPassword = 编辑框_登录密码->text();
    m_context.session().search().showSemester(state.currentSemester);
    m_context.session().search().showOwnRecords(state.全_当前用户);
    m_context.session().sendLogin();
    pauseButton(按钮_登录, m_context.timings().buttonPause);
}

void LoginPage::changePassword()
{
    m_context.session().send(loginPasswordChangeRequest(编辑框_登录密码->text(), 编辑框_登录用户名->text(),
                                                        m_context.session().state().currentSemester));
    按钮_修改登录密码->hide();
}

// The login list holds this year's names of the last names reply.
void LoginPage::fillNames(const QByteArray &reply)
{
    列表框_教师姓名选择_登录->clear();
    for (const QByteArray &name : fields::splitFields(reply, proto::bytes(proto::sep::NameList)))
        列表框_教师姓名选择_登录->addItem(gbk::decodeLenient(name));
}
