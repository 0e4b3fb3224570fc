/*
 * Gives the window's pages what they share around one ClientSession: the session's notice requests
 * become signals the window shows, and checks on the session's state, certificate trust and export
 * paths go through the injected Dialogs. The context creates the session and owns it for its whole
 * life.
 */
#include "clientcontext.h"

#include "clientsettings.h"
#include "dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

using namespace Qt::StringLiterals;

// m_session is built with m_timings, which is declared before it and so is already constructed;
// declaring the session first would hand it an unbuilt object.
ClientContext::ClientContext(const QString &runDirectory, Dialogs &dialogs, QObject *parent)
    : QObject(parent), m_dialogs(dialogs), m_session(std::make_unique<ClientSession>(runDirectory, m_timings))
{
    connect(m_session.get(), &ClientSession::noticeWanted, this, &ClientContext::showNotice);
    connect(m_session.get(), &ClientSession::lastingNoticeWanted, this, &ClientContext::showLastingNotice);
    // Before any page is involved, so no window to centre on.
    connect(m_session.get(), &ClientSession::refusalExplained, this,
            [this](const QString &message) { m_dialogs.inform(nullptr, message); });
}

// Members are destroyed in reverse order, so the session goes before the timings it was given.
ClientContext::~ClientContext() = default;

// Every notice starts its own period; the label goes when any period ends.
void ClientContext::showNotice(const QString &text)
{
    Q_EMIT noticeShown(text);
    QTimer::singleShot(m_timings.notice, this, [this] { Q_EMIT noticeHidden(); });
}

void ClientContext::showLastingNotice(const QString &text)
{
    Q_EMIT lastingNoticeShown(text);
}

void ClientContext::warnIfDisconnected()
{
    if (m_session->state().connected == 0)
        showNotice(u"服务器断开，请按“重新连接”按钮"_s);
}

bool ClientContext::warnIfOtherSemester(QWidget *parent, const QString &semesterBoxText)
{
    if (semesterBoxText == m_session->state().currentSemester)
        return false;
    m_dialogs.inform(parent, u"非本学期的不能被修改"_s);
    return true;
}

bool ClientContext::trustPresentedCertificate(QWidget *parent)
{
    const serverpin::PinStatus &status = m_session->pinStatus();
    if (status.state != serverpin::PinStatus::State::Mismatch)
        return false;
    // Thanks to the short-circuit, the session pins the certificate only after Yes; No returns
    // false without touching it.
    return m_dialogs.warn(parent, serverpin::trustWarning(status.pinned, status.presented)) &&
           m_session->trustPresentedCertificate();
}

QString ClientContext::chooseExportFile(QWidget *parent, const QString &caption, const QString &fileName,
                                        const QString &extension, const QString &filter)
{
    const QString settings = m_session->settingsPath();
    QString path = m_dialogs.saveFileName(parent, caption,
                                          QDir(clientsettings::exportFolder(settings)).filePath(fileName), filter);
    if (path.isEmpty())
        return path;
    // The folder is remembered only when a path was chosen, and before the extension is added:
    // "D:/out/list" with ".xls" remembers D:/out and returns D:/out/list.xls, while "LIST.XLS" is
    // kept as typed because the check ignores case.
    clientsettings::rememberExportFolder(settings, QFileInfo(path).absolutePath());
    if (!path.endsWith(extension, Qt::CaseInsensitive))
        path += extension;
    return path;
}
