#include "boundsql.h"

BoundSql toBoundSql(const Statement &)
{
    return {};
}

QString displayText(const Statement &)
{
    return {};
}
