#pragma once

#include "consoledesktop.h"

#include <QWidget>

class LogModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class ServerCore;

// The server's main window 窗口: the operations log of this run, the connected clients, the
// message label of the last logged write, sending a text to one client, and the roster template.
// Everything the core reports from its threads arrives here queued, in order.
class ConsoleWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConsoleWindow)

public:
    explicit ConsoleWindow(ServerCore &core, QWidget *parent = nullptr);

    void setDesktop(ConsoleDesktop desktop) { m_desktop = std::move(desktop); }
    LogModel *logModel() const { return m_logModel; }

    // After a successful start the window shrinks to its upper half and is minimized.
    void showServing();
    // The core did not start: the window stays open and says why.
    void showStartFailure(const QString &reason);

    QGroupBox *分组框1 = nullptr;
    QTableView *超级列表框_日志 = nullptr;
    QPushButton *按钮_查看日志 = nullptr;
    QPushButton *按钮_发送文本 = nullptr;
    QLineEdit *编辑框_发送内容 = nullptr;
    QTableWidget *超级列表框1 = nullptr;
    QLabel *标签1 = nullptr;
    QLabel *标签_接收者 = nullptr;
    QLabel *标签_接收提示消息 = nullptr;
    QLabel *标签_证书指纹 = nullptr; // what a desk's pin must equal; selectable to copy
    QLabel *标签_备份情况 = nullptr; // the last good daily copy, and what went wrong since
    QPushButton *按钮_教师名单模板 = nullptr;
    QPushButton *按钮_名单到表格 = nullptr;
    QPlainTextEdit *编辑框1 = nullptr;
    QTableWidget *高级表格1 = nullptr;

private:
    void buildControls();
    QWidget *buildUpperHalf();
    QWidget *buildLowerHalf();
    void connectCore();

    void addClient(quint64 client, const QString &address);
    void rebuildClients(const QList<quint64> &remaining);
    void showSelectedRow();
    void sendText();
    void openLogViewer();
    void writeRosterTemplate();
    void rosterToGrid();

    ServerCore &m_core;
    LogModel *m_logModel = nullptr;
    ConsoleDesktop m_desktop = ConsoleDesktop::system();
    bool m_followLog = true;
};
