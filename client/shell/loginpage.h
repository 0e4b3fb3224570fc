#pragma once

#include <QWidget>

class ClientContext;
class LoginMemory;
class PasswordChange;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The page "登录": a member of staff picks their name, types the password and logs in.
class LoginPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginPage)

public:
    explicit LoginPage(ClientContext &context, QWidget *parent = nullptr);

    // Start-up: the remembered name and password, each remember box ticked when its value is there;
    // a password from the credential store arrives a moment later.
    void restoreRememberedLogin();

    QLineEdit *const 编辑框_登录用户名;
    QLineEdit *const 编辑框_登录密码;
    QCheckBox *const 选择框_记住用户名;
    QCheckBox *const 选择框_记住密码;
    QPushButton *const 按钮_登录;
    QListWidget *const 列表框_教师姓名选择_登录;
    // Says that the name in 编辑框_登录用户名 can never log in, before a password is typed.
    QLabel *const 透明标签_登录提示;
    // Shown once a login was accepted: the logged-in user's own new password, typed twice.
    QGroupBox *const 分组框_修改登录密码;
    QLineEdit *const 编辑框_新登录密码;
    QLineEdit *const 编辑框_确认新登录密码;
    QPushButton *const 按钮_修改登录密码;

Q_SIGNALS:
    void passwordChangeWanted(); // the user wants to change the default password now

private:
    QLayout *buildPasswordChange();
    void pickName();
    void showNoPostNotice();
    void showStoredPassword(const QString &password);
    void login();
    void loginAccepted();
    void suggestPasswordChange();
    void changePassword();
    void passwordChanged(const QString &password);
    void fillNames(const QByteArray &reply);

    ClientContext &m_context;
    LoginMemory *m_memory;
    PasswordChange *m_change;
    QString m_rememberedName; // the stored password belongs to this name
};
