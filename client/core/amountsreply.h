#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace awards {

// One row of 工作类别表 as the amounts read returns it.
struct AmountRecord
{
    QString id;
    QString level;
    QString amount;
};

// Complete records of three fields cut at "$奖励金额$"; a trailing incomplete record is dropped.
QList<AmountRecord> parseAmountsReply(QByteArrayView reply);

// Always the same text.
QString amountsReadRequest();

// Nothing when the id is not a row id or the amount not a whole number: neither may reach the
// statement as it stands.
std::optional<QString> amountUpdateRequest(const QString &id, const QString &amount);

} // namespace awards
