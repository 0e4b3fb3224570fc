#include "writtenvalues.h"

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

QString amountReason(const QString &amount)
{
    if (amount.isEmpty())
        return u"奖金不能为空"_s;
    const bool digits = std::all_of(amount.begin(), amount.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return digits && amount.size() <= 9 ? QString() : u"金额必须是不超过九位的整数"_s;
}

QString valueReason(const QString &table, const QString &column, const QString &value)
{
    if (table == proto::table::Roster) {
        if (breaksReply(value, proto::sep::Roster))
            return u"名单的值里不能有连写的◆，也不能以◆结尾"_s;
        if (column == schema::col::Name && breaksReply(value, proto::sep::NameList))
            return u"姓名里不能有连写的#，也不能以#结尾"_s;
    }
    if (table == proto::table::Awards && breaksReply(value, proto::sep::Awards))
        return u"奖励的值里不能有连写的$，也不能以$结尾"_s;
    if (column == schema::col::Amount && (table == proto::table::Awards || table == proto::table::WorkCategories))
        return amountReason(value);
    return {};
}

} // namespace

QString checkWrittenValues(const Statement &statement)
{
    QList<Assignment> written = statement.assignments;
    for (qsizetype i = 0; i < statement.columns.size() && i < statement.values.size(); ++i) {
        if (statement.kind == Statement::Kind::Insert)
            written.append({statement.columns[i], statement.values[i]});
    }
    for (const Assignment &a : written) {
        const QString reason = valueReason(statement.table, a.column, a.value.text);
        if (!reason.isEmpty())
            return reason;
    }
    return {};
}
