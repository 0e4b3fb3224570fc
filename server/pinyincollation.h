#pragma once

#include <QStringView>

class QSqlDatabase;

// The collation PinyinCollation (boundsql.h): Chinese names in the order of their pinyin, as a
// Chinese reader expects, where plain SQLite would sort them by character code.
// Below zero when `left` comes first. Texts that read alike are ordered by their characters,
// so only equal texts compare equal.
int comparePinyin(QStringView left, QStringView right);

// Makes the collation known to the open connection; false when the driver has no SQLite handle.
bool registerPinyinCollation(const QSqlDatabase &database);
