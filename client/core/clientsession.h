#pragma once

#include "clientstate.h"
#include "serverpin.h"
#include "shelltimings.h"

#include <QObject>
#include <QString>

class AwardSearch;
class MessageClient;
class ReplyRouter;

// The desk's session with the server, without a widget: the connection and its pin check, the
// client state, sending, the award search and the reply router the pages listen to, and the
// silent renewal of login and setup rights after a new connection. Connecting never waits: its
// end is reported by connectionStatusChanged and connecting(false).
class ClientSession final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientSession)

public:
    ClientSession(const QString &runDirectory, const ShellTimings &timings, QObject *parent = nullptr);
    ~ClientSession() override;

    ClientState &state() { return m_state; }
    const ClientState &state() const { return m_state; }
    MessageClient &transport() { return *m_transport; }
    ReplyRouter &router() { return *m_router; }
    AwardSearch &search() { return *m_search; }
    const AwardSearch &search() const { return *m_search; }
    const ShellTimings &timings() const { return m_timings; }
    // <run directory>/user/sys_setup.dgg
    QString settingsPath() const;
    QString runDirectory() const { return m_runDirectory; }

    // Encodes the request as GBK and hands it to the transport; false when not connected. A write
    // that cannot go is reported as not saved, in a notice that stays until the user dismisses it.
    bool send(const QString &request);
    // Asks for the notice label (the window shows it for 2500 ms).
    void showNotice(const QString &text) { Q_EMIT noticeWanted(text); }
    // A notice the user must read or copy: it stays until dismissed.
    void showLastingNotice(const QString &text) { Q_EMIT lastingNoticeWanted(text); }

    // Start-up connect: "连接成功" or "连接失败" once it ends.
    void connectAtStartup(const QString &address, quint16 port);
    // connectToServer with its status texts; `connected` follows the result.
    void connectToServer(const QString &address, quint16 port);
    bool isConnecting() const;
    // First half of a reconnection: "已主动断开服务器！" and the connection closed.
    void disconnectForReconnect();
    // Window close: closes the connection without a status text.
    void disconnectFromServer();
    // The server went away or could not be reached.
    void connectionLost();

    // Sends the login of 全_当前用户 with loginPassword for currentSemester; it is renewed silently,
    // for the semester the server then greets with, after each new connection while logged in.
    // False when there is no connection to send it on.
    bool sendLogin();
    // Sends the initialization request; once accepted it is re-sent silently after each new connection.
    void sendInitialization(const QString &password);
    // The stored initialization password was changed to this text.
    void setupPasswordChanged(const QString &password);

    // The initializer's name as 编辑框_修改录入者姓名 on the initialization page holds it.
    QString initializerName() const { return m_initializerName; }
    void setInitializerName(const QString &name) { m_initializerName = name; }

    // What this desk knows of the server's certificate.
    const serverpin::PinStatus &pinStatus() const { return m_pinStatus; }
    // Pins the certificate the refused server showed; the user chose so after comparing. False
    // when nothing was refused or the file cannot be written (refusalExplained says so).
    bool trustPresentedCertificate();

Q_SIGNALS:
    void noticeWanted(const QString &text);
    void lastingNoticeWanted(const QString &text);
    // The connection is open, after a connect of any kind.
    void connectionOpened();
    // The server went away, or a connect found none; not after the user's own disconnect, and not
    // after a refused certificate, which trying again would not mend.
    void connectionDown();
    void connectionStatusChanged(const QString &text); // 透明标签_服务器关闭提示
    void connecting(bool active);                      // "正在连接…" while true
    void pinStatusChanged();
    void refusalExplained(const QString &message); // a message box: why nothing was connected

private:
    enum class Kind { StartUp, Manual };
    // Connects only to the server whose certificate this desk pinned; pins it on first use. A desk
    // that cannot keep a pin connects nowhere.
    void begin(const QString &address, quint16 port, Kind kind);
    void opened();
    void openFailed();
    void finish(bool opened);
    void refuse(const serverpin::PinStatus &status, const QString &message);
    void setPinStatus(const serverpin::PinStatus &status);

    QString m_runDirectory;
    const ShellTimings &m_timings;
    ClientState m_state;
    QString m_initializerName;
    MessageClient *m_transport = nullptr;
    AwardSearch *m_search = nullptr;
    ReplyRouter *m_router = nullptr;
    serverpin::PinStatus m_pinStatus;
    QString m_pinned; // the pin the connection under way is checked against
    Kind m_kind = Kind::StartUp;
};
