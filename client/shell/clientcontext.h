#pragma once

#include "clientsession.h"
#include "shelltimings.h"

#include <QObject>
#include <QString>

#include <memory>

class Dialogs;
class QWidget;

// The pages of 选择夹1, in their order.
enum class Page { Login, Initialization, Roster, RosterImport, Awards, About, Amounts, Report };

// What the pages of the window share beside the session: the message boxes, the notices and the
// timings. The session (connection, state, sending, router) is the core's ClientSession, which
// pages reach through session(). It holds no widget, and pages are wired to each other in the
// client's assembly, not through it.
class ClientContext final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientContext)

public:
    ClientContext(const QString &runDirectory, Dialogs &dialogs, QObject *parent = nullptr);
    ~ClientContext() override;

    ClientSession &session() { return *m_session; }
    const ClientSession &session() const { return *m_session; }
    Dialogs &dialogs() { return m_dialogs; }
    ShellTimings &timings() { return m_timings; }

    // Shows the text in 透明标签_异步发送提示 for 2500 ms.
    void showNotice(const QString &text);
    // Shows a text the user must read or copy there until the user dismisses it.
    void showLastingNotice(const QString &text);
    // The notice "服务器断开，请按“重新连接”按钮" when not connected; the caller goes on.
    void warnIfDisconnected();
    // Message box "非本学期的不能被修改" over `parent` when the text differs from currentSemester;
    // true means stop.
    bool warnIfOtherSemester(QWidget *parent, const QString &semesterBoxText);
    // After a refused certificate: asks with a warning that shows both fingerprints and, on Yes,
    // pins the one the server showed. True when it was pinned; the caller then connects again.
    bool trustPresentedCertificate(QWidget *parent);
    // Asks where to export, starting in the remembered export folder with `fileName` suggested, and
    // remembers the folder chosen. The path ends in `extension`; empty when the user cancelled.
    QString chooseExportFile(QWidget *parent, const QString &caption, const QString &fileName,
                             const QString &extension, const QString &filter);

Q_SIGNALS:
    void noticeShown(const QString &text);
    void noticeHidden();
    void lastingNoticeShown(const QString &text);

private:
    Dialogs &m_dialogs;
    ShellTimings m_timings;
    std::unique_ptr<ClientSession> m_session;
};
