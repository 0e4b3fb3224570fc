#pragma once

#include "clientsettings.h"

#include <QWidget>

class ClientContext;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The page "初始化": the initialization password that opens the setup groups, the stored password
// and initializer's name, the server's semester, the roster entry buttons and the server address.
class InitializationPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InitializationPage)

public:
    explicit InitializationPage(ClientContext &context, QWidget *parent = nullptr);

    // Start-up: the six semesters around the calendar year.
    void fillServerSemesters(int calendarYear);
    // Start-up: the address and port of the settings file.
    void setServerAddress(const clientsettings::ServerAddress &address);
    clientsettings::ServerAddress serverAddress() const;
    // Writes the address box and the port box into the settings file.
    void saveServerAddress();

    QLineEdit *const 编辑框_初始化密码;
    QLabel *const 透明标签16;
    QLabel *const 透明标签_初始化密码提示;
    QPushButton *const 按钮_初始化;
    QGroupBox *const 分组框6;
    QLineEdit *const IP编辑框_服务器ip;
    QLineEdit *const 编辑框_端口;
    QPushButton *const 按钮_设置服务器ip;
    QGroupBox *const 分组框_修改初化密码;
    QLineEdit *const 编辑框_修改初始化密码;
    QLineEdit *const 编辑框_修改录入者姓名;
    QPushButton *const 按钮_修改初始化密码;
    QComboBox *const 组合框_服务器学期;
    QLabel *const 透明标签_学期说明;
    QPushButton *const 按钮_逐条输入名单;
    QPushButton *const 按钮_批量导入名单;
    QLabel *const 标签_备份情况;
    QGroupBox *const 分组框_修改奖励金额;
    QPushButton *const 按钮_修改奖励金额;

Q_SIGNALS:
    // The settings file and the server were told; the connection must be renewed.
    void serverSemesterChosen();
    void rosterEntryWanted();  // 按钮_逐条输入名单: the roster page with an empty table
    void rosterImportWanted(); // 按钮_批量导入名单
    void amountsWanted();      // 按钮_修改奖励金额: the amounts page, read afresh

private:
    void buildLayout();
    void initialize();
    void changeSetup();
    void chooseServerSemester(int index);
    void showCurrentSemester();
    void semesterArrived(const QString &code);
    void showSetupGroups(bool visible);
    void toggleAddressEditing();

    ClientContext &m_context;
    QString m_chosenSemester; // sent to the server; the greeting that carries it confirms it
};
