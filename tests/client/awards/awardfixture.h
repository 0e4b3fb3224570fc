#pragma once

#include "clientapp.h"
#include "clientfixture.h"

#include <memory>

class AwardPage;
class AmountsPage;
class SearchPanel;

// A real server with 张三 and 李四 on the roster of 2017A, and the whole client connected to it.
class AwardFixture : public ClientFixture
{
public:
    AwardFixture();
    ~AwardFixture();

    // Connects and waits until the greeting's work categories, names and search lists are in.
    bool connect();
    // Logs in through the login page and waits for the server's answer.
    bool logIn(const QString &name = QStringLiteral("张三"));
    // Shows the window at the size it opens with and waits until it is on screen.
    bool showAtDefaultSize();
    // Opens the setup right on the connection with the initialization password.
    bool initialize();

    // Adds an award row straight into the database.
    void addAwardRow(const QString &name, const QString &amount, const QString &semester = QStringLiteral("2017A"),
                     const QString &author = QStringLiteral("张三"),
                     const QString &level = QStringLiteral("市级一等奖"));
    // Connects with the setup right and waits until the amounts grid is filled.
    bool openAmounts();
    // Presses "读取奖励表" and waits until the reply is shown; false when none came.
    bool readAwards();
    // 重新连接, as the menu does; true once the new connection's greeting is in.
    bool reconnect();

    template <typename Widget> Widget *find(const QString &name) const
    {
        return app->window().findChild<Widget *>(name);
    }

    ClientContext &context() { return app->context(); }
    AwardPage &awardPage() const;
    SearchPanel &searchPanel() const;
    AmountsPage &amountsPage() const;

    std::unique_ptr<ClientApp> app;
};
