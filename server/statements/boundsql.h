#pragma once

#include "statement.h"

#include <QVariantList>

struct BoundSql
{
    QString sql;
    QVariantList values;
    QString table = {}; // the one table the statement reads or writes; empty when not known
};

// The collation by which the SQL sorts names; the database connection must know it.
inline constexpr const char *PinyinCollation = "pinyin";

// SQL built from the statement's parts: placeholders "?" and bound values only.
BoundSql toBoundSql(const Statement &statement);

// Statement text for the log and the console's message label, every 密码 value written as "******".
QString displayText(const Statement &statement);
