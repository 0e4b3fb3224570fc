#include "pinyincollation.h"

#include "boundsql.h"
#include "sqlitehandle.h"

#include <QCollator>
#include <QLocale>

#include <sqlite3.h>

namespace {

// The system's Chinese collation (ICU on Linux, the national language support on Windows): no
// table of our own to keep in step.
const QCollator &pinyinCollator()
{
    static const QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    return collator;
}

int compareUtf16(void *, int leftBytes, const void *left, int rightBytes, const void *right)
{
    return comparePinyin(QStringView(static_cast<const char16_t *>(left), leftBytes / 2),
                         QStringView(static_cast<const char16_t *>(right), rightBytes / 2));
}

} // namespace

int comparePinyin(QStringView left, QStringView right)
{
    const int order = pinyinCollator().compare(left, right);
    return order != 0 ? order : left.compare(right);
}

bool registerPinyinCollation(const QSqlDatabase &database)
{
    sqlite3 *connection = sqliteHandle(database);
    if (!connection)
        return false;
    comparePinyin(u"甲", u"乙"); // the collator is set up here, not inside the first statement
    return sqlite3_create_collation_v2(connection, PinyinCollation, SQLITE_UTF16, nullptr, compareUtf16, nullptr) ==
           SQLITE_OK;
}
