/*
 * Builds the login page. A name comes from the list filled by nameListArrived or from LoginMemory;
 * login stores the name and password in the session state and sends them. loginAccepted opens the
 * group for changing that user's password, which PasswordChange carries out. The remember boxes
 * decide what LoginMemory keeps, both at login and after a password change.
 */
#include "loginpage.h"

#include "awardsearch.h"
#include "buttonpause.h"
#include "clientcontext.h"
#include "dialogs.h"
#include "fields.h"
#include "gbk.h"
#include "loginmemory.h"
#include "namecleaning.h"
#include "noticetext.h"
#include "passwordchange.h"
#include "protocol.h"
#include "replyrouter.h"
#include "rosterrequests.h"
#include "widgetnames.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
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
      透明标签_登录提示(named<QLabel>(this, u"透明标签_登录提示"_s)),
      分组框_修改登录密码(named<QGroupBox>(this, u"分组框_修改登录密码"_s, u"修改登录密码"_s)),
      编辑框_新登录密码(named<QLineEdit>(分组框_修改登录密码, u"编辑框_新登录密码"_s)),
      编辑框_确认新登录密码(named<QLineEdit>(分组框_修改登录密码, u"编辑框_确认新登录密码"_s)),
      按钮_修改登录密码(named<QPushButton>(分组框_修改登录密码, u"按钮_修改登录密码"_s, u"修改登录密码"_s)),
      m_context(context), m_memory(new LoginMemory(context.session().settingsPath(), this)),
      m_change(new PasswordChange(context.session(), this))
{
    // The name can only come from the list or from memory, never from typing.
    编辑框_登录用户名->setReadOnly(true);
    编辑框_登录密码->setEchoMode(QLineEdit::Password);

    auto *form = new QFormLayout;
    form->addRow(u"用户名"_s, 编辑框_登录用户名);
    form->addRow(u"密  码"_s, 编辑框_登录密码);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(选择框_记住用户名);
    boxes->addWidget(选择框_记住密码);
    form->addRow(boxes);
    form->addRow(按钮_登录);
    // Roster text: never read as markup. Two lines of room, so the form does not move when it shows.
    透明标签_登录提示->setTextFormat(Qt::PlainText);
    透明标签_登录提示->setWordWrap(true);
    // The minimum height is that of two wrapped lines, so a notice that appears or disappears does
    // not shift the form.
    透明标签_登录提示->setMinimumHeight(
        透明标签_登录提示->fontMetrics().boundingRect(QRect(), Qt::TextWordWrap, u"登\n录"_s).height());
    透明标签_登录提示->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->addRow(透明标签_登录提示);

    auto *left = new QVBoxLayout;
    left->addStretch();
    left->addLayout(form);
    left->addSpacing(16);
    left->addLayout(buildPasswordChange());
    left->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addStretch();
    layout->addLayout(left);
    layout->addSpacing(24);
    layout->addWidget(列表框_教师姓名选择_登录);
    layout->addStretch();

    connect(列表框_教师姓名选择_登录, &QListWidget::itemSelectionChanged, this, &LoginPage::pickName);
    // The notice is recomputed whenever the name changes, whether it was picked, restored or set
    // at start-up.
    connect(编辑框_登录用户名, &QLineEdit::textChanged, this, &LoginPage::showNoPostNotice);
    // Enter in the password box logs in, unless the button is held back (countdown, pause).
    connect(编辑框_登录密码, &QLineEdit::returnPressed, this, [this] {
        if (按钮_登录->isEnabled())
            按钮_登录->click();
    });
    connect(按钮_登录, &QPushButton::clicked, this, &LoginPage::login);
    connect(按钮_修改登录密码, &QPushButton::clicked, this, &LoginPage::changePassword);
    connect(编辑框_确认新登录密码, &QLineEdit::returnPressed, 按钮_修改登录密码, &QPushButton::click);
    ReplyRouter &router = m_context.session().router();
    connect(&router, &ReplyRouter::nameListArrived, this, &LoginPage::fillNames);
    // Also recomputed when the server's set of names without a post changes.
    connect(&router, &ReplyRouter::noPostNamesChanged, this, &LoginPage::showNoPostNotice);
    connect(&router, &ReplyRouter::loginAccepted, this, &LoginPage::loginAccepted);
    connect(m_memory, &LoginMemory::passwordRestored, this, &LoginPage::showStoredPassword);
    // If the password cannot be stored, its box is unticked so the page does not claim to remember
    // it.
    connect(m_memory, &LoginMemory::cannotRemember, this, [this](const QString &text) {
        选择框_记住密码->setChecked(false);
        m_context.dialogs().inform(this, text);
    });
    connect(m_change, &PasswordChange::changed, this, &LoginPage::passwordChanged);
    connect(m_change, &PasswordChange::failed, this,
            [this](const QString &text) { m_context.showLastingNotice(text); });
}

QLayout *LoginPage::buildPasswordChange()
{
    for (QLineEdit *box : {编辑框_新登录密码, 编辑框_确认新登录密码})
        box->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout(分组框_修改登录密码);
    form->addRow(u"新密码"_s, 编辑框_新登录密码);
    form->addRow(u"再输一次"_s, 编辑框_确认新登录密码);
    form->addRow(按钮_修改登录密码);
    // Hidden here, and again at each login sent, until loginAccepted shows it.
    分组框_修改登录密码->hide();
    auto *layout = new QVBoxLayout;
    layout->addWidget(分组框_修改登录密码);
    return layout;
}

// Another name never inherits the password typed or remembered for the one before.
void LoginPage::pickName()
{
    const QList<QListWidgetItem *> picked = 列表框_教师姓名选择_登录->selectedItems();
    if (picked.isEmpty())
        return;
    // Picking the same name again keeps the password; a different name clears it before the name
    // box changes.
    if (编辑框_登录用户名->text() != picked.first()->text())
        编辑框_登录密码->clear();
    编辑框_登录用户名->setText(picked.first()->text());
    编辑框_登录密码->setFocus();
}

// The login is not held back: the server still answers it, and the roster may have changed since.
void LoginPage::showNoPostNotice()
{
    // The notice text depends on whether the current name is among the state's noPostNames.
    透明标签_登录提示->setText(noPostNotice(m_context.session().state().noPostNames, 编辑框_登录用户名->text()));
}

void LoginPage::restoreRememberedLogin()
{
    // The name is recorded so showStoredPassword can tell whether a password that arrives later
    // still belongs to the shown name.
    const auto remembered = m_memory->restore();
    m_rememberedName = remembered.name;
    编辑框_登录用户名->setText(remembered.name);
    编辑框_登录密码->setText(remembered.clearPassword);
    选择框_记住用户名->setChecked(!remembered.name.isEmpty());
    选择框_记住密码->setChecked(!remembered.clearPassword.isEmpty());
}

// The store answers later; what the user typed or picked meanwhile stays.
void LoginPage::showStoredPassword(const QString &password)
{
    // The stored password is dropped when it is empty, when the box already holds text, or when
    // the user has since picked another name.
    if (password.isEmpty() || !编辑框_登录密码->text().isEmpty() || 编辑框_登录用户名->text() != m_rememberedName)
        return;
    编辑框_登录密码->setText(password);
    选择框_记住密码->setChecked(true);
}

void LoginPage::login()
{
    // Without the remember tick the name is forgotten, so a stored password arriving later is not
    // put into the box.
    m_rememberedName = 选择框_记住用户名->isChecked() ? 编辑框_登录用户名->text() : QString();
    m_memory->remember(编辑框_登录用户名->text(), 选择框_记住用户名->isChecked(), 编辑框_登录密码->text(),
                       选择框_记住密码->isChecked());
    ClientState &state = m_context.session().state();
    // Symbols are removed from the name before it becomes the session's current user.
    state.全_当前用户 = removeNameCharacters(编辑框_登录用户名->text(), NameCharacters::Symbols);
    state.loginPassword = 编辑框_登录密码->text();
    // The award search is set to this semester and this user's records before the login is sent.
    m_context.session().search().showSemester(state.currentSemester);
    m_context.session().search().showOwnRecords(state.全_当前用户);
    // sendLogin is tried only when connected; its failure shows the same notice as no connection.
    if (state.connected == 0 || !m_context.session().sendLogin())
        m_context.showNotice(notConnectedLoginNotice());
    else
        分组框_修改登录密码->hide(); // until this login is accepted
    // The button pauses whether or not the login was sent.
    pauseButton(按钮_登录, m_context.timings().buttonPause);
}

void LoginPage::loginAccepted()
{
    const QString user = m_context.session().state().全_当前用户;
    分组框_修改登录密码->setTitle(u"修改 %1 的登录密码"_s.arg(user));
    分组框_修改登录密码->show();
    // A password equal to the user's default prompts a change; the queued call runs the dialog
    // after the other handlers of loginAccepted have finished.
    if (m_context.session().state().loginPassword == roster::defaultPassword(user))
        QMetaObject::invokeMethod(this, &LoginPage::suggestPasswordChange, Qt::QueuedConnection);
}

// Asked after the window has moved on to the award list, so Yes can bring the user back here.
void LoginPage::suggestPasswordChange()
{
    if (!m_context.dialogs().confirm(this,
                                     u"登录成功。\n\n您的登录密码还是默认密码（姓名的拼音首字母），别人很容易猜到。"
                                     u"\n现在修改登录密码吗？"_s))
        return;
    // The group is already visible after loginAccepted; the signal brings the user back to this
    // page, and the focus goes to the new-password box.
    Q_EMIT passwordChangeWanted();
    编辑框_新登录密码->setFocus();
}

void LoginPage::changePassword()
{
    // A non-empty result is a problem to show; an empty one means the change was started, and the
    // button pauses.
    const QString problem = m_change->start(编辑框_新登录密码->text(), 编辑框_确认新登录密码->text());
    if (!problem.isEmpty()) {
        m_context.dialogs().inform(this, problem);
        return;
    }
    pauseButton(按钮_修改登录密码, m_context.timings().buttonPause);
}

// The remembered password follows the change; the password box holds the new one only when it
// is remembered.
void LoginPage::passwordChanged(const QString &password)
{
    编辑框_新登录密码->clear();
    编辑框_确认新登录密码->clear();
    const bool remember = 选择框_记住密码->isChecked();
    // An unticked remember box leaves the password box empty rather than holding the new password.
    编辑框_登录密码->setText(remember ? password : QString());
    if (remember)
        m_memory->remember(编辑框_登录用户名->text(), 选择框_记住用户名->isChecked(), password, true);
    m_context.showNotice(u"登录密码已修改，下次登录请用新密码。"_s);
}

// The login list holds this year's names of the last names reply.
void LoginPage::fillNames(const QByteArray &reply)
{
    // The list is replaced, not extended, by each names reply.
    列表框_教师姓名选择_登录->clear();
    // The reply is split on the name-list separator and each name is decoded from GBK leniently.
    for (const QByteArray &name : fields::splitFields(reply, proto::bytes(proto::sep::NameList)))
        列表框_教师姓名选择_登录->addItem(gbk::decodeLenient(name));
}
