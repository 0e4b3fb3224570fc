/*
 * Parses the amounts reply into records and builds the read and update requests for the level
 * categories table, each with placeFields putting every value at the slot its layout names.
 */
#include "amountsreply.h"

#include "fields.h"
#include "gbk.h"
#include "protocol.h"
#include "requestlayout.h"
#include "requests.h"
#include "wholenumbers.h"

using namespace Qt::StringLiterals;

namespace awards {

QList<AmountRecord> parseAmountsReply(QByteArrayView reply)
{
    const QList<QByteArray> fields = fields::splitFields(reply, proto::bytes(proto::sep::Amounts));
    QList<AmountRecord> records;
    // Steps three fields at a time: 7 fields make two records and the seventh is dropped.
    for (qsizetype at = 0; at + 3 <= fields.size(); at += 3) {
        records.append(
            {gbk::decodeLenient(fields[at]), gbk::decodeLenient(fields[at + 1]), gbk::decodeLenient(fields[at + 2])});
    }
    return records;
}

QString amountsReadRequest()
{
    using L = layout::ReadAmounts;
    return placeFields(L::Count,
                       {{L::Command, proto::cmd::ReadAmounts},
                        {L::Table, proto::table::WorkCategories},
                        {L::Columns, u"id,奖励等级,对应奖金"_s},
                        {L::Statement, u"select id,奖励等级,对应奖金 from "_s + proto::table::WorkCategories}});
}

std::optional<QString> amountUpdateRequest(const QString &id, const QString &amount)
{
    // The amount goes inside quotes and the id goes bare into the statement, so both are checked
    // first. A failed check yields no request.
    if (!isRowId(id) || !isWholeNumber(amount))
        return std::nullopt;
    using L = layout::ChangeAmount;
    return placeFields(L::Count, {{L::Command, proto::cmd::ChangeAmount},
                                  {L::Table, proto::table::WorkCategories},
                                  {L::Statement, u"update "_s + proto::table::WorkCategories + u" set 对应奖金='"_s +
                                                     amount + u"' where ID="_s + id}});
}

} // namespace awards
