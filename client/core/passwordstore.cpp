#include "passwordstore.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

PasswordStore::PasswordStore(const QString &settingsFile, QObject *parent, Entry entry)
    : QObject(parent), m_key((entry == Entry::LoginPassword ? u"记住的登录密码 "_s : u"初始化密码 "_s) +
                             QFileInfo(settingsFile).absoluteFilePath())
{
}

// The store's own reason is a developer's English ("Failed to execute child process …"); the user
// is told what it means for them.
QString PasswordStore::unavailableText([[maybe_unused]] const QString &reason)
{
    return u"无法记住密码：这台计算机上没有可用的密码存储。\n密码没有保存在本机，下次登录时请重新输入。"_s;
}
