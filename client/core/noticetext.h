#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// A reply from the server as the notice label may show it: decoded, every control character
// (line breaks included) turned into a space, and cut to a length that fits one line.
QString noticeText(QByteArrayView reply);

// What an accepted login tells the teacher: "登录成功：张三（教导处主任）", the post taken from the
// server's answer (its post followed by "用户登录_成功") and shown as noticeText shows it.
QString loginSuccessNotice(QByteArrayView reply, const QString &user);

// What a refused login tells the teacher: the server does not say which of the reasons it was.
QString loginFailureNotice();

// A change the user made that could not be sent because there is no connection.
QString notSavedNotice();

// A login that cannot be sent because there is no connection.
QString notConnectedLoginNotice();

// What the login page says of a picked name that can never log in, "张三没有职务（非职务教师），
// 不能登录", the name shown as visibleText shows it. Empty for any other name, and while the server
// has not yet said which names those are.
QString noPostNotice(const std::optional<QStringList> &noPostNames, const QString &name);
