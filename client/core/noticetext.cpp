/*
 * Builds the one-line texts shown after server replies and refused actions. Server bytes go
 * through noticeText, which decodes them leniently as GBK, turns control and separator characters
 * into spaces, and caps the length. The login success notice builds on it.
 */
#include "noticetext.h"

#include "gbk.h"
#include "protocol.h"
#include "visibletext.h"

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype MaxNoticeLength = 120;
constexpr qsizetype MaxNameLength = 40;

}

QString noticeText(QByteArrayView reply)
{
    QString text = gbk::decodeLenient(reply);
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    // For example, a 200-character reply becomes 119 characters plus an ellipsis, exactly 120.
    if (text.size() > MaxNoticeLength)
        text = text.first(MaxNoticeLength - 1) + u'…';
    return text;
}

QString loginSuccessNotice(QByteArrayView reply, const QString &user)
{
    const QByteArray marker = proto::bytes(proto::reply::LoginSuccess);
    // The success marker is stripped only when it ends the reply; what remains is shown as the
    // post.
    const QString post = noticeText(reply.endsWith(marker) ? reply.chopped(marker.size()) : reply);
    return post.isEmpty() ? u"登录成功：%1"_s.arg(user) : u"登录成功：%1（%2）"_s.arg(user, post);
}

QString loginFailureNotice()
{
    return u"登录失败：姓名或密码不对，或此人不能登录（非职务教师、不在本学期名单中）"_s;
}

QString notSavedNotice()
{
    return u"没有连接服务器，刚才的修改没有保存。连接恢复后请再做一次。"_s;
}

QString notConnectedLoginNotice()
{
    return u"没有连接服务器，无法登录。客户端正在自动重新连接，连接恢复后请再登录。"_s;
}

QString noPostNotice(const std::optional<QStringList> &noPostNames, const QString &name)
{
    if (name.isEmpty() || !noPostNames || !noPostNames->contains(name))
        return {};
    return u"%1没有职务（%2），不能登录"_s.arg(visibleText(name, MaxNameLength), proto::reserved::NoPost);
}
