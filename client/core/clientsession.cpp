/*
 * Carries a connect through its pin check and reports its end. begin loads the stored pin, arms
 * the transport with it and opens. The transport's opened or openFailed signal then leads to
 * finish or refuse; both set ClientState::connected, emit a status text and end with
 * connecting(false). The first connection pins whatever fingerprint the server presents. A
 * different certificate later is refused until trustPresentedCertificate stores it.
 */
#include "clientsession.h"

#include "awardsearch.h"
#include "clientpaths.h"
#include "gbk.h"
#include "messageclient.h"
#include "noticetext.h"
#include "replyrouter.h"
#include "requests.h"
#include "shellrequests.h"

using namespace Qt::StringLiterals;

// Members are built in declaration order, so the transport and the search exist before the router
// receives this session.
ClientSession::ClientSession(const QString &runDirectory, const ShellTimings &timings, QObject *parent)
    : QObject(parent), m_runDirectory(runDirectory), m_timings(timings), m_transport(new MessageClient(this)),
      m_search(new AwardSearch(this)), m_router(new ReplyRouter(*this))
{
    connect(m_transport, &MessageClient::messageReceived, m_router, &ReplyRouter::messageReceived);
    connect(m_transport, &MessageClient::connectionLost, m_router, &ReplyRouter::connectionLost);
    connect(m_transport, &MessageClient::opened, this, &ClientSession::opened);
    connect(m_transport, &MessageClient::openFailed, this, &ClientSession::openFailed);
}

ClientSession::~ClientSession() = default;

QString ClientSession::settingsPath() const
{
    return clientpaths::settingsFile(m_runDirectory);
}

bool ClientSession::send(const QString &request)
{
    // On failure only a write request produces the lasting not-saved notice; a failed read reports
    // nothing beyond returning false.
    if (m_transport->send(gbk::encode(request)))
        return true;
    if (isWriteRequest(request))
        showLastingNotice(notSavedNotice());
    return false;
}

void ClientSession::connectAtStartup(const QString &address, quint16 port)
{
    begin(address, port, Kind::StartUp);
}

void ClientSession::connectToServer(const QString &address, quint16 port)
{
    begin(address, port, Kind::Manual);
}

bool ClientSession::isConnecting() const
{
    return m_transport->isOpening();
}

void ClientSession::begin(const QString &address, quint16 port, Kind kind)
{
    if (m_transport->isOpening())
        return; // the connect under way answers for this one too
    const serverpin::StoredPin stored = serverpin::loadPin(settingsPath());
    // A pin file that cannot be read refuses before any socket opens, and the status then carries
    // no fingerprint.
    if (!stored.problem.isEmpty()) {
        refuse({serverpin::PinStatus::State::Unavailable, {}, {}}, serverpin::unavailableMessage(stored.problem));
        return;
    }
    // Kind and pin are recorded before open because opened, openFailed and finish read them once
    // the transport answers.
    m_kind = kind;
    m_pinned = stored.fingerprint;
    m_transport->setExpectedFingerprint(stored.fingerprint);
    if (!m_transport->open(address, port, m_timings.connectTimeout)) {
        finish(false); // already connected
        return;
    }
    Q_EMIT connecting(true);
}

void ClientSession::opened()
{
    const QString presented = m_transport->serverFingerprint();
    // An empty pin means first use, so the presented fingerprint is stored. If it cannot be
    // written, the fresh connection is closed rather than kept unpinned.
    if (m_pinned.isEmpty()) {
        if (!serverpin::pin(settingsPath(), presented)) {
            m_transport->disconnectFromServer();
            refuse({serverpin::PinStatus::State::Unavailable, presented, {}},
                   serverpin::unavailableMessage(serverpin::unwritableProblem(settingsPath())));
            return;
        }
        showLastingNotice(serverpin::firstUseNotice(presented)); // to be compared with the server's
    }
    // Presented and pinned are the same fingerprint here, because the transport opened against the
    // expected one.
    setPinStatus({serverpin::PinStatus::State::Pinned, presented, presented});
    finish(true);
}

void ClientSession::openFailed()
{
    const QString presented = m_transport->serverFingerprint();
    // Only a certificate mismatch is refused; any other failure is reported as an unreachable
    // server, and the status keeps the old pin.
    if (m_transport->failure() == MessageClient::Failure::OtherCertificate) {
        refuse({serverpin::PinStatus::State::Mismatch, presented, m_pinned},
               serverpin::mismatchMessage(m_pinned, presented));
        return;
    }
    setPinStatus({serverpin::PinStatus::State::NotConnected, {}, m_pinned});
    finish(false);
}

// An open connection that was already marked connected leaves the status as it was.
void ClientSession::finish(bool opened)
{
    // before separates a fresh connection from an open one. For example, a manual connect that
    // fails while before is 1 shows "已经连接！", leaves connected at 1 and emits no connectionDown.
    const int before = m_state.connected;
    if (m_kind == Kind::StartUp) {
        m_state.connected = opened ? 1 : 0;
        Q_EMIT connectionStatusChanged(opened ? u"连接成功"_s : u"连接失败"_s);
    } else if (opened && before == 0) {
        m_state.connected = 1;
        Q_EMIT connectionStatusChanged(u"连接服务器成功！"_s);
    } else if (!opened) {
        Q_EMIT connectionStatusChanged(before == 1 ? u"已经连接！"_s : u"服务器可能没打开，连接失败！"_s);
    }
    if (opened)
        Q_EMIT connectionOpened();
    else if (m_state.connected == 0)
        Q_EMIT connectionDown();
    Q_EMIT connecting(false);
}

void ClientSession::refuse(const serverpin::PinStatus &status, const QString &message)
{
    setPinStatus(status);
    // A refusal emits no connectionDown, only the status, connecting(false) and the explanation.
    m_state.connected = 0;
    Q_EMIT connectionStatusChanged(status.state == serverpin::PinStatus::State::Mismatch
                                       ? u"服务器证书不符，已停止连接！"_s
                                       : u"无法记录服务器证书，未连接！"_s);
    Q_EMIT connecting(false);
    Q_EMIT refusalExplained(message);
}

void ClientSession::setPinStatus(const serverpin::PinStatus &status)
{
    m_pinStatus = status;
    Q_EMIT pinStatusChanged();
}

bool ClientSession::trustPresentedCertificate()
{
    // Only a mismatch with a known presented fingerprint can be trusted.
    if (m_pinStatus.state != serverpin::PinStatus::State::Mismatch || m_pinStatus.presented.isEmpty())
        return false;
    if (!serverpin::pin(settingsPath(), m_pinStatus.presented)) {
        Q_EMIT refusalExplained(serverpin::unavailableMessage(serverpin::unwritableProblem(settingsPath())));
        return false;
    }
    // The new pin is stored, but nothing connects here; the status stays NotConnected until the
    // next connect checks against it.
    setPinStatus({serverpin::PinStatus::State::NotConnected, {}, m_pinStatus.presented});
    return true;
}

void ClientSession::disconnectForReconnect()
{
    // Marked disconnected without connectionDown before the transport closes.
    m_state.connected = 0;
    Q_EMIT connectionStatusChanged(u"已主动断开服务器！"_s);
    m_transport->disconnectFromServer();
    Q_EMIT connecting(false);
}

void ClientSession::disconnectFromServer()
{
    m_transport->disconnectFromServer();
}

void ClientSession::connectionLost()
{
    m_state.connected = 0;
    Q_EMIT connectionStatusChanged(u"服务器已经退出或是未连接！"_s);
    Q_EMIT connectionDown();
}

bool ClientSession::sendLogin()
{
    // The router learns of the login before the request goes out, even when send then fails.
    m_router->loginSent();
    return send(loginRequest(m_state.全_当前用户, m_state.loginPassword, semesterFilterFor(m_state.currentSemester)));
}

void ClientSession::sendInitialization(const QString &password)
{
    m_router->initializationSent(password);
    send(initializationRequest(password));
}

void ClientSession::setupPasswordChanged(const QString &password)
{
    m_router->setupPasswordChanged(password);
}
