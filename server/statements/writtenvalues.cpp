#include "writtenvalues.h"

#include "gbk.h"
#include "protocol.h"
#include "schema.h"

using namespace Qt::StringLiterals;

namespace {

// A value holding its reply's separator, or ending with the separator's first character,
// would shift every later value of that reply.
bool breaksReply(const QString &value, const QString &separator)
{
    return value.contains(separator) || value.endsWith(separator.front());
}

// Replies that carry a stored value are recognised by these texts anywhere in them: a value holding
// one would make a login or setup reply look like another reply to every client.
bool carriesReplyText(const QString &value)
{
    using namespace proto;
    for (const QString &text :
         {reply::Greeting, reply::LoginSuccess, reply::LoginFailure, sep::Setup, reply::SetupConnected}) {
        if (value.contains(text))
            return true;
    }
    return false;
}

// The initializer's name ends the setup reply, whose kind the client tells by its last characters.
bool endsLikeAnotherReply(const QString &value)
{
    using namespace proto;
    for (const QString &ending : {sep::WorkCategories, sep::NameList, sep::Roster, sep::Awards, sep::Amounts}) {
        if (value.endsWith(ending))
            return true;
    }
    return false;
}

Outcome checkAmount(const QString &amount)
{
    if (amount.isEmpty())
        return Outcome::failure(u"奖金不能为空"_s);
    const bool digits = std::all_of(amount.begin(), amount.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return digits && amount.size() <= 9 ? Outcome::success() : Outcome::failure(u"金额必须是不超过九位的整数"_s);
}

Outcome checkValue(const QString &table, const QString &column, const QString &value)
{
    if (!gbk::isWhole(value))
        return Outcome::failure(u"值里有不能按 GBK 整字保存的字符"_s);
    if (carriesReplyText(value))
        return Outcome::failure(u"值里不能有通讯协议使用的标记文字"_s);
    if (table == proto::table::Settings && column == schema::col::Initializer && endsLikeAnotherReply(value))
        return Outcome::failure(u"录入者姓名不能以通讯协议使用的分隔符结尾"_s);
    if (table == proto::table::Roster) {
        if (breaksReply(value, proto::sep::Roster))
            return Outcome::failure(u"名单的值里不能有连写的◆，也不能以◆结尾"_s);
        if (column == schema::col::Name && breaksReply(value, proto::sep::NameList))
            return Outcome::failure(u"姓名里不能有连写的#，也不能以#结尾"_s);
    }
    if (table == proto::table::Awards && breaksReply(value, proto::sep::Awards))
        return Outcome::failure(u"奖励的值里不能有连写的$，也不能以$结尾"_s);
    if (column == schema::col::Amount && (table == proto::table::Awards || table == proto::table::WorkCategories))
        return checkAmount(value);
    return Outcome::success();
}

} // namespace

Outcome checkWrittenValues(const Statement &statement)
{
    QList<Assignment> written = statement.assignments;
    for (qsizetype i = 0; i < statement.columns.size() && i < statement.values.size(); ++i) {
        if (statement.kind == Statement::Kind::Insert)
            written.append({statement.columns[i], statement.values[i]});
    }
    for (const Assignment &a : written) {
        const Outcome value = checkValue(statement.table, a.column, a.value.text);
        if (value.failed())
            return value;
    }
    return Outcome::success();
}
