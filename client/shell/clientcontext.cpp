#include "clientcontext.h"

#include "awardsearch.h"
#include "clientpaths.h"
#include "dialogs.h"
#include "gbk.h"
#include "messageclient.h"
#include "replyrouter.h"
#include "serverpin.h"
#include "shellrequests.h"

#include <QTimer>

using namespace Qt::StringLiterals;

ClientContext::ClientContext(const QString &runDirectory, Dialogs &dialogs, QObject *parent)
    : QObject(parent), m_runDirectory(runDirectory), m_dialogs(dialogs), m_transport(new MessageClient(this)),
      m_search(new AwardSearch(this)), m_router(new ReplyRouter(*this))
{
    connect(m_transport, &MessageClient::messageReceived, m_router, &ReplyRouter::messageReceived);
    connect(m_transport, &MessageClient::connectionLost, m_router, &ReplyRouter::connectionLost);
}

ClientContext::~ClientContext() = default;

MessageClient &ClientContext::transport()
{
    return *m_transport;
}

QString ClientContext::settingsPath() const
{
    return clientpaths::settingsFile(m_runDirectory);
}

bool ClientContext::send(const QString &request)
{
    return m_transport->send(gbk::encode(request));
}

// Every notice starts its own period; the label goes when any period ends.
void ClientContext::showNotice(const QString &text)
{
    Q_EMIT noticeShown(text);
    QTimer::singleShot(m_timings.notice, this, [this] { Q_EMIT noticeHidden(); });
}

void ClientContext::warnIfDisconnected()
{
    if (m_state.connected == 0)
        showNotice(u"服务器断开，请按“重新连接”按钮"_s);
}

bool ClientContext::warnIfOtherSemester(QWidget *parent, const QString &semesterBoxText)
{
    if (semesterBoxText == m_state.currentSemester)
        return false;
    m_dialogs.inform(parent, u"非本学期的不能被修改"_s);
    return true;
}

ClientContext::Opening ClientContext::openConnection(const QString &address, quint16 port)
{
    const serverpin::StoredPin stored = serverpin::loadPin(settingsPath());
    if (!stored.problem.isEmpty())
        return refuse({serverpin::PinStatus::State::Unavailable, {}, {}}, serverpin::unavailableMessage(stored.problem));
    m_transport->setExpectedFingerprint(stored.fingerprint);
    if (m_transport->connectToServer(address, port)) {
        const QString presented = m_transport->serverFingerprint();
        if (stored.fingerprint.isEmpty()) {
            if (!serverpin::pin(settingsPath(), presented)) {
                m_transport->disconnectFromServer();
                return refuse({serverpin::PinStatus::State::Unavailable, presented, {}},
                              serverpin::unavailableMessage(serverpin::unwritableProblem(settingsPath())));
            }
            showNotice(serverpin::firstUseNotice(presented));
        }
        setPinStatus({serverpin::PinStatus::State::Pinned, presented, presented});
        return Opening::Opened;
    }
    if (m_transport->failure() == MessageClient::Failure::Unreachable)
        setPinStatus({serverpin::PinStatus::State::NotConnected, {}, stored.fingerprint});
    if (m_transport->failure() != MessageClient::Failure::OtherCertificate)
        return Opening::Failed;
    const QString presented = m_transport->serverFingerprint();
    return refuse({serverpin::PinStatus::State::Mismatch, presented, stored.fingerprint},
                  serverpin::mismatchMessage(stored.fingerprint, presented));
}

ClientContext::Opening ClientContext::refuse(const serverpin::PinStatus &status, const QString &message)
{
    setPinStatus(status);
    m_state.connected = 0;
    Q_EMIT connectionStatusChanged(status.state == serverpin::PinStatus::State::Mismatch
                                       ? u"服务器证书不符，已停止连接！"_s
                                       : u"无法记录服务器证书，未连接！"_s);
    // Before any page is involved, so no window to centre on.
    m_dialogs.inform(nullptr, message);
    return Opening::Refused;
}

void ClientContext::setPinStatus(const serverpin::PinStatus &status)
{
    m_pinStatus = status;
    Q_EMIT pinStatusChanged();
}

bool ClientContext::trustPresentedCertificate(QWidget *parent)
{
    if (m_pinStatus.state != serverpin::PinStatus::State::Mismatch || m_pinStatus.presented.isEmpty())
        return false;
    if (!m_dialogs.warn(parent, serverpin::trustWarning(m_pinStatus.pinned, m_pinStatus.presented)))
        return false;
    if (!serverpin::pin(settingsPath(), m_pinStatus.presented)) {
        m_dialogs.inform(parent, serverpin::unavailableMessage(serverpin::unwritableProblem(settingsPath())));
        return false;
    }
    setPinStatus({serverpin::PinStatus::State::NotConnected, {}, m_pinStatus.presented});
    return true;
}

void ClientContext::connectAtStartup(const QString &address, quint16 port)
{
    const Opening opening = openConnection(address, port);
    if (opening == Opening::Refused)
        return;
    const bool opened = opening == Opening::Opened;
    m_state.connected = opened ? 1 : 0;
    Q_EMIT connectionStatusChanged(opened ? u"连接成功"_s : u"连接失败"_s);
}

void ClientContext::connectToServer(const QString &address, quint16 port)
{
    const Opening opening = openConnection(address, port);
    if (opening == Opening::Refused)
        return;
    const bool opened = opening == Opening::Opened;
    if (opened && m_state.connected == 0) {
        m_state.connected = 1;
        Q_EMIT connectionStatusChanged(u"连接服务器成功！"_s);
    } else if (!opened) {
        Q_EMIT connectionStatusChanged(m_state.connected == 1 ? u"已经连接！"_s : u"服务器可能没打开，连接失败！"_s);
    }
}

void ClientContext::disconnectForReconnect()
{
    m_state.connected = 0;
    Q_EMIT connectionStatusChanged(u"已主动断开服务器！"_s);
    m_transport->disconnectFromServer();
}

void ClientContext::disconnectFromServer()
{
    m_transport->disconnectFromServer();
}

void ClientContext::connectionLost()
{
    m_state.connected = 0;
    Q_EMIT connectionStatusChanged(u"服务器已经退出或是未连接！"_s);
}

void ClientContext::sendLogin()
{
    m_router->loginSent();
    send(loginRequest(m_state.全_当前用户, m_state.loginPassword, semesterFilterFor(m_state.currentSemester)));
}

void ClientContext::sendInitialization(const QString &password)
{
    m_router->initializationSent(password);
    send(initializationRequest(password));
}

void ClientContext::setupPasswordChanged(const QString &password)
{
    m_router->setupPasswordChanged(password);
}
