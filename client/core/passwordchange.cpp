/*
 * Runs one password change at a time. start validates the input, then sends the change followed by
 * a name-list read. The router's replies or a dropped connection end the change through finish. A
 * non-empty m_password marks the change as pending, and every handler ignores events while nothing
 * is pending.
 */
#include "passwordchange.h"

#include "clientsession.h"
#include "replyrouter.h"
#include "rosterrequests.h"
#include "shellrequests.h"

using namespace Qt::StringLiterals;

PasswordChange::PasswordChange(ClientSession &session, QObject *parent) : QObject(parent), m_session(session)
{
    ReplyRouter &router = session.router();
    connect(&router, &ReplyRouter::refusalArrived, this, [this](const QString &text) {
        if (running())
            finish(false, u"登录密码没有修改。"_s + text);
    });
    connect(&router, &ReplyRouter::nameListArrived, this, [this] {
        if (running())
            finish(true);
    });
    connect(&session, &ClientSession::connectionDown, this, [this] {
        if (running())
            finish(false, u"与服务器的连接中断了，不能确定登录密码是否已修改。请用新密码登录试一试。"_s);
    });
}

QString PasswordChange::start(const QString &password, const QString &repeated)
{
    const ClientState &state = m_session.state();
    if (state.loggedIn != 1)
        return u"请先登录，再修改登录密码"_s;
    if (running())
        return u"上一次修改还在等服务器回答"_s;
    if (password.isEmpty())
        return u"请输入新密码"_s;
    if (password != repeated)
        return u"两次输入的新密码不一样，请重新输入"_s;
    // The password derived from the user's own name is refused before anything is sent.
    if (password == roster::defaultPassword(state.全_当前用户))
        return u"新密码不能是默认密码（姓名的拼音首字母）"_s;
    if (!m_session.send(loginPasswordChangeRequest(password, state.全_当前用户, state.currentSemester)))
        return u"没有连接服务器，登录密码没有修改"_s;
    m_password = password;
    // The read goes only after the change was sent, so its answer comes after any refusal of the
    // change.
    m_session.send(roster::nameListRequest(state));
    return {};
}

void PasswordChange::finish(bool accepted, const QString &text)
{
    // m_password is cleared first, so running() is already false when the signals reach their
    // listeners.
    const QString password = m_password;
    m_password.clear();
    if (!accepted) {
        Q_EMIT failed(text);
        return;
    }
    m_session.state().loginPassword = password; // a renewed login after reconnecting uses it
    Q_EMIT changed(password);
}
