#pragma once

#include "clientstate.h"
#include "shelltimings.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class MessageClient;
class Dialogs;
class ReplyRouter;
class QWidget;

// The pages of 选择夹1, in their order.
enum class Page { Login, Initialization, Roster, RosterImport, Awards, About, Amounts, Report };

// The hub every page works through: the client state, sending, notices, message boxes, page
// switches, and the replies the router hands to the pages that own them.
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
    // <run directory>/user/sys_setup.dgg
    QString settingsPath() const;
    QString runDirectory() const { return m_runDirectory; }

    // Encodes the request as GBK and hands it to the transport; false when not connected.
    bool send(const QString &request);
    // Shows the text in 透明标签_异步发送提示 for 2500 ms.
    void showNotice(const QString &text);
    // The notice "服务器断开，请按“重新连接”按钮" when not connected; the caller goes on.
    void warnIfDisconnected();
    // Message box "非本学期的不能被修改" when the text differs from currentSemester; true means stop.
    bool warnIfOtherSemester(const QString &semesterBoxText);
    // Waits while the window keeps processing events.
    static void waitKeepingEvents(int milliseconds);
    // Disables the button for timings().buttonPause, then enables it and runs `then`; the window
    // stays live meanwhile.
    void pauseButton(QWidget *button, const std::function<void()> &then = {});

    ShellTimings &timings() { return m_timings; }
    // The window message boxes are centred on.
    void setDialogParent(QWidget *parent) { m_dialogParent = parent; }
    QWidget *dialogParent() const { return m_dialogParent; }

    // Start-up connect: "连接成功" or "连接失败".
    void connectAtStartup(const QString &address, quint16 port);
    // connectToServer with its status texts; `connected` follows the result.
    void connectToServer(const QString &address, quint16 port);
    // First half of a reconnection: "已主动断开服务器！" and the connection closed.
    void disconnectForReconnect();
    // Window close: closes the connection without a status text.
    void disconnectFromServer();

    // Sends the login of 全_当前用户 with loginPassword and semesterFilter; it is renewed silently,
    // for the semester the server then greets with, after each new connection while logged in.
    void sendLogin();
    // Sends the initialization request; once accepted it is re-sent silently after each new connection.
    void sendInitialization(const QString &password);
    // The stored initialization password was changed to this text.
    void setupPasswordChanged(const QString &password);
    // Sets searchSemester from currentSemester and emits searchSemestersFilled().
    void fillSearchSemesters();

    // The initializer's name as 编辑框_修改录入者姓名 on the initialization page holds it.
    QString initializerName() const { return m_initializerName; }
    void setInitializerName(const QString &name) { m_initializerName = name; }

    void showPage(Page page) { Q_EMIT pageWanted(page); }
    // Empties 编辑框_姓名 (roster page) and 编辑框_姓名_奖励 (award page).
    void clearNameBoxes() { Q_EMIT nameBoxesCleared(); }

    // A reader that sent requests of its own sees every reply before the pages and returns true
    // for those it takes; they then reach no page. One reader at a time; an empty one removes it.
    using ReplyTaker = std::function<bool(const QByteArray &reply)>;
    void setReplyTaker(ReplyTaker taker) { m_replyTaker = std::move(taker); }
    bool replyTaken(const QByteArray &reply) const { return m_replyTaker && m_replyTaker(reply); }

Q_SIGNALS:
    void pageWanted(Page page);
    void nameBoxesCleared();
    void noticeShown(const QString &text);
    void noticeHidden();

    // Replies, recognised by the router, for the page that owns them.
    void workCategoriesArrived(const QByteArray &reply);
    void nameListArrived(const QByteArray &reply);
    void rosterArrived(const QByteArray &reply);
    void awardsArrived(const QByteArray &reply);
    void amountsArrived(const QByteArray &reply);
    void duplicateNameArrived();                  // "本学期姓名重复了！": the roster page shows it
    void refusalArrived(const QString &text);     // "操作被拒绝：…", already shown as a notice
    void rosterReadSent();                        // readRoster: 透明标签_个人获奖统计 is emptied

    // Steps of the semester greeting that belong to other pages.
    void semesterArrived(const QString &code);   // the 年度固定 boxes take the code
    void workCategoriesWanted();                  // requestWorkCategories
    void nameListWanted();                        // requestNameList
    void searchSemestersFilled();                 // fillSearchSemesters: combos and radio buttons reset

    // Navigation.
    void loginPageShownWhileLoggedIn();           // tables emptied, edit buttons shown, radios reset
    void searchGroupsShown(bool visible);         // 分组框_搜索条件 and 分组框_排序条件
    void teacherChoiceReset();                    // resetTeacherChoice
    void rosterTableCleared();                    // 按钮_逐条输入名单
    void amountsWanted();                         // 按钮_修改奖励金额

    // Shell.
    void connectionStatusChanged(const QString &text); // 透明标签_服务器关闭提示
    void setupValuesArrived(const QString &password, const QString &name); // the two setup boxes
    void setupAccepted();                         // 分组框_修改初化密码 and 分组框_修改奖励金额 shown

private:
    enum class Opening { Opened, Failed, OtherServer };
    // Connects only to the server whose certificate this desk pinned; pins it on first use.
    Opening openConnection(const QString &address, quint16 port);

    QString m_runDirectory;
    Dialogs &m_dialogs;
    ClientState m_state;
    QString m_initializerName;
    MessageClient *m_transport = nullptr;
    int m_noticesRunning = 0;
    ShellTimings m_timings;
    QWidget *m_dialogParent = nullptr;
    ReplyRouter *m_router = nullptr;
    ReplyTaker m_replyTaker;
};
