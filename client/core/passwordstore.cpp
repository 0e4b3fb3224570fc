#include "passwordstore.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

PasswordStore::PasswordStore(const QString &settingsFile, QObject *parent, Entry entry)
    : QObject(parent), m_key((entry == Entry::LoginPassword ? u"记住的登录密码 "_s : u"初始化密码 "_s) +
                             QFileInfo(settingsFile).absoluteFilePath())
{
}

QString PasswordStore::unavailableText(const QString &reason)
{
    return u"无法记住密码：系统的密码存储不可用（%1）。\n密码没有保存在本机，下次登录时请重新输入。"_s.arg(
        reason.isEmpty() ? u"原因不明"_s : reason);
}
