/*
 * Explains why a grid row cannot be saved and sums up one save of the amounts for the user.
 */
#include "amountssaving.h"

#include "wholenumbers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace awards {

QString unsavedReason(const QString &id, const QString &amount)
{
    if (!isRowId(id))
        return u"ID无效"_s;
    if (!isWholeNumber(amount))
        return u"金额“%1”不是1至9位的整数"_s.arg(amount);
    return {};
}

QString amountsSavedNotice(const AmountsSaved &saved)
{
    // Saved is sent minus refused, never below zero: 5 sent and 2 refused gives 3.
    QString text = u"已保存 %1 个奖励等级的金额"_s.arg(std::max(0, saved.sent - saved.refusedByServer));
    if (!saved.unsaved.isEmpty())
        text += u"；未保存："_s + saved.unsaved.join(u'、');
    if (saved.refusedByServer > 0)
        text += u"；服务器拒绝了 %1 个"_s.arg(saved.refusedByServer);
    return text + u"。过10秒钟后，请重新连接一次！"_s;
}

} // namespace awards
