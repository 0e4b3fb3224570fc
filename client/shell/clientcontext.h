#pragma once

#include "clientstate.h"
#include "serverpin.h"
#include "shelltimings.h"

#include <QObject>
#include <QString>

class AwardSearch;
class Dialogs;
class MessageClient;
class ReplyRouter;
class QWidget;

// The pages of 选择夹1, in their order.
enum class Page { Login, Initialization, Roster, RosterImport, Awards, About, Amounts, Report };

// What every page works with: the client state, the connection and sending, the notices, the
// message boxes, the award search and the reply router whose signals the pages listen to. It
// holds no widget, and pages are wired to each other in the client's assembly, not through it.
class ClientContext final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientContext)

public:
    ClientContext(const QString &runDirectory, Dialogs &dialogs, QObject *parent = nullptr);
    ~ClientContext() override;

    ClientState &state() { return m_state; }
    const ClientState &state() const { return m_state; }
    Dialogs &dialogs() { return m_dialogs; }
    MessageClient &transport();
    ReplyRouter &router() { return *m_router; }
    AwardSearch &search() { return *m_search; }
    const AwardSearch &search() const { return *m_search; }
    // <run directory>/user/sys_setup.dgg
    QString settingsPath() const;
    QString runDirectory() const { return m_runDirectory; }

    // Encodes the request as GBK and hands it to the transport; false when not connected.
    bool send(const QString &request);
    // Shows the text in 透明标签_异步发送提示 for 2500 ms.
    void showNotice(const QString &text);
    // The notice "服务器断开，请按“重新连接”按钮" when not connected; the caller goes on.
    void warnIfDisconnected();
    // Message box "非本学期的不能被修改" over `parent` when the text differs from currentSemester;
    // true means stop.
    bool warnIfOtherSemester(QWidget *parent, const QString &semesterBoxText);

    ShellTimings &timings() { return m_timings; }

    // Start-up connect: "连接成功" or "连接失败".
    void connectAtStartup(const QString &address, quint16 port);
    // connectToServer with its status texts; `connected` follows the result.
    void connectToServer(const QString &address, quint16 port);
    // First half of a reconnection: "已主动断开服务器！" and the connection closed.
    void disconnectForReconnect();
    // Window close: closes the connection without a status text.
    void disconnectFromServer();
    // The server went away or could not be reached.
    void connectionLost();

    // Sends the login of 全_当前用户 with loginPassword for currentSemester; it is renewed silently,
    // for the semester the server then greets with, after each new connection while logged in.
    void sendLogin();
    // Sends the initialization request; once accepted it is re-sent silently after each new connection.
    void sendInitialization(const QString &password);
    // The stored initialization password was changed to this text.
    void setupPasswordChanged(const QString &password);

    // What this desk knows of the server's certificate.
    const serverpin::PinStatus &pinStatus() const { return m_pinStatus; }
    // After a refused certificate: asks with a warning that shows both fingerprints and, on Yes,
    // pins the one the server showed. True when it was pinned; the caller then connects again.
    bool trustPresentedCertificate(QWidget *parent);

    // The initializer's name as 编辑框_修改录入者姓名 on the initialization page holds it.
    QString initializerName() const { return m_initializerName; }
    void setInitializerName(const QString &name) { m_initializerName = name; }

Q_SIGNALS:
    void noticeShown(const QString &text);
    void noticeHidden();
    void connectionStatusChanged(const QString &text); // 透明标签_服务器关闭提示
    void pinStatusChanged();

private:
    enum class Opening { Opened, Failed, Refused };
    // Connects only to the server whose certificate this desk pinned; pins it on first use. A desk
    // that cannot keep a pin connects nowhere.
    Opening openConnection(const QString &address, quint16 port);
    Opening refuse(const serverpin::PinStatus &status, const QString &message);
    void setPinStatus(const serverpin::PinStatus &status);

    QString m_runDirectory;
    Dialogs &m_dialogs;
    ClientState m_state;
    QString m_initializerName;
    MessageClient *m_transport = nullptr;
    AwardSearch *m_search = nullptr;
    ReplyRouter *m_router = nullptr;
    ShellTimings m_timings;
    serverpin::PinStatus m_pinStatus;
};
