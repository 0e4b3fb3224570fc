#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The client's one record of shared values. It lives on the window thread: the transport
// delivers replies there, so router and buttons never touch it at the same time. The search
// fragments belong to AwardSearch.
struct ClientState
{
    int connected = 0;
    QString 全_当前用户;
    QString loginPassword;
    int loggedIn = 0;
    QString currentSemester;
    // The names of currentSemester that can never log in (post 非职务教师); nothing until the
    // server has answered for this semester, an empty list when it said there are none.
    std::optional<QStringList> noPostNames;
};
