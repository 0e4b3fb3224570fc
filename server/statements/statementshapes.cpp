#include "statementshapes.h"

using namespace Qt::StringLiterals;

QString checkShape(const QString &, const Statement &)
{
    return u"语句格式不符"_s;
}
