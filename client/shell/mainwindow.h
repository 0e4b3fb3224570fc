#pragma once

#include "clientcontext.h"
#include "navigationlist.h"

#include <QList>
#include <QMainWindow>
#include <QTimer>

class InitializationPage;
class LoginPage;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class ServerConnection;

// The client's one window "Tavrelo": the header band with the semester, the navigation list and the
// connection status; the pages of 选择夹1, switched by the program; the side area beside them.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    explicit MainWindow(ClientContext &context, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Puts the content into that page of 选择夹1.
    void setPage(Page page, QWidget *content);
    // The area along the left edge of the page area.
    void setSideWidget(QWidget *widget);

    // Restores the window and the remembered login, connects, starts the countdown.
    void startUp();
    void navigate(NavigationItem item);
    void showPage(Page page);

    LoginPage &loginPage() { return *m_loginPage; }
    InitializationPage &initializationPage() { return *m_initializationPage; }
    ServerConnection &connection() { return *m_connection; }

    QFrame *const 外形框1;
    QLabel *const 透明标签_学年提示;
    NavigationList *const 超级列表框1;
    QLabel *const 透明标签_服务器关闭提示;
    QLabel *const 透明标签_自动重连提示; // under the status: when the client tries again by itself
    QTabWidget *const 选择夹1;
    QLabel *const 透明标签_异步发送提示;
    QPushButton *const 按钮_关闭提示; // dismisses a notice that stays
    QPushButton *const 按钮_子夹0;
    QPushButton *const 按钮_子夹1;
    QPushButton *const 按钮_子夹2;
    QPushButton *const 按钮_子夹3;
    QPushButton *const 按钮_子夹4;
    QPushButton *const 按钮_子夹5;
    QPushButton *const 按钮_连接;
    QPushButton *const 按钮_断开;
    QTimer *const 时钟_启动等待;

Q_SIGNALS:
    // For the pages of the roster and award folders; the assembly wires them.
    void nameBoxesToClear();              // 编辑框_姓名 and 编辑框_姓名_奖励 emptied at start-up
    void searchGroupsShown(bool visible); // 分组框_搜索条件 and 分组框_排序条件
    void loginPageShownWhileLoggedIn();   // tables emptied, edit buttons shown, own records again
    void teacherChoiceReset();            // 编辑记录: every teacher again

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildPages();
    QWidget *buildButtons();
    QWidget *buildNoticeRow();
    void showNoticeText(const QString &text, bool lasting);
    void restoreGeometry();
    void saveAndDisconnect();
    void showConnecting(bool active);
    void countDown();
    void hidePageGroups();
    void openPage(Page page);
    void showEditRecords();

    ClientContext &m_context;
    LoginPage *m_loginPage;
    InitializationPage *m_initializationPage;
    ServerConnection *m_connection = nullptr;
    QWidget *m_sideArea = nullptr;
    QList<QVBoxLayout *> m_pageLayouts;
    QString m_statusBeforeConnecting;
    QString m_lastingNotice; // shown again when a short notice ends, until dismissed
};
