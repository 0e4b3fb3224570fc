/*
 * Creates the server's new SQLite database file and fills it with the schema, the choice lists and
 * one settings row. createDatabase refuses first when the file already exists, or when the
 * settings have no initialization password, or when that password cannot be hashed. It then makes
 * an empty owner-only file and hands the path to fillFile. fillFile runs fillTables in one
 * transaction on a connection of its own. On any error the file is removed again, so nothing is
 * left half filled.
 */
#include "newdatabase.h"

#include "newfile.h"
#include "passwords.h"
#include "protocol.h"
#include "schema.h"
#include "serverpaths.h"
#include "serversettings.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The name written as the person who entered the settings row.
const QString Initializer = u"王丽华"_s;

const QStringList Posts = {u"校长"_s,         u"副校长"_s,     u"书记"_s,       u"教导处主任"_s,
                           u"教导处副主任"_s, u"德育处主任"_s, u"总务处主任"_s, u"办公室主任"_s,
                           u"教研组长"_s,     u"年级组长"_s,   u"非职务教师"_s};
const QStringList SubjectGroups = {u"语文组"_s, u"数学组"_s, u"英语组"_s, u"综合组"_s,    u"科学组"_s,
                                   u"体育组"_s, u"音乐组"_s, u"美术组"_s, u"信息技术组"_s};
const QStringList Duties = {u"无"_s,       u"班主任"_s, u"副班主任"_s, u"少先队辅导员"_s,
                            u"工会主席"_s, u"教研员"_s, u"安全员"_s,   u"图书管理员"_s};
const QList<std::pair<QString, QString>> AwardLevels = {
    {u"国家级一等奖"_s, u"800"_s}, {u"国家级二等奖"_s, u"600"_s}, {u"国家级三等奖"_s, u"400"_s},
    {u"省级一等奖"_s, u"500"_s},   {u"省级二等奖"_s, u"400"_s},   {u"省级三等奖"_s, u"300"_s},
    {u"市级一等奖"_s, u"300"_s},   {u"市级二等奖"_s, u"200"_s},   {u"市级三等奖"_s, u"150"_s},
    {u"区级一等奖"_s, u"150"_s},   {u"区级二等奖"_s, u"100"_s},   {u"区级三等奖"_s, u"80"_s},
    {u"校级一等奖"_s, u"60"_s},    {u"校级二等奖"_s, u"40"_s},    {u"校级三等奖"_s, u"20"_s}};

// Rows past the end of a shorter list get an empty string, so all lists can share one row loop.
QString entry(const QStringList &list, qsizetype row)
{
    return row < list.size() ? list[row] : u""_s;
}

// One entry of each list per row; the row order is the order of every choice list.
QString fillTables(QSqlDatabase &db, const QString &passwordHash)
{
    QSqlQuery query(db);
    for (const QString &statement : schema::createStatements()) {
        if (!query.exec(statement))
            return query.lastError().text();
    }
    query.prepare(u"insert into 工作类别表(职务类别,学科组类别,兼任类别,奖励等级,对应奖金) values(?,?,?,?,?)"_s);
    // With 11 posts, 9 subject groups, 8 duties and 15 award levels this gives 15 rows; rows 11 to
    // 14 carry only an award level and its bonus.
    const qsizetype rows = std::max({Posts.size(), SubjectGroups.size(), Duties.size(), AwardLevels.size()});
    for (qsizetype row = 0; row < rows; ++row) {
        const auto level = row < AwardLevels.size() ? AwardLevels[row] : std::pair(u""_s, u""_s);
        // The five values are bound in the order of the insert's column list, so changing one
        // means changing the other.
        for (const QString &value :
             {entry(Posts, row), entry(SubjectGroups, row), entry(Duties, row), level.first, level.second})
            query.addBindValue(value);
        if (!query.exec())
            return query.lastError().text();
    }
    query.prepare(u"insert into 系统设置表(密码,录入者姓名) values(?,?)"_s);
    query.addBindValue(passwordHash);
    query.addBindValue(Initializer);
    if (!query.exec())
        return query.lastError().text();
    return {};
}

QString fillFile(const QString &path, const QString &passwordHash)
{
    const QString connection = u"tavrelo-new-database"_s;
    QString error;
    {
        // A named connection, so the application's default connection is neither used nor
        // replaced.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            // All inserts commit together; after any error nothing is committed and the caller
            // deletes the file.
            db.transaction();
            error = fillTables(db, passwordHash);
            if (error.isEmpty() && !db.commit())
                error = db.lastError().text();
            db.close();
        }
    }
    // Called only after the block above has destroyed the QSqlDatabase, since the connection must
    // no longer be in use when it is removed.
    QSqlDatabase::removeDatabase(connection);
    return error;
}

} // namespace

NewDatabaseResult createDatabase(const QString &runDirectory)
{
    const ServerPaths paths(runDirectory);
    // Checked here to give a clear message; the exclusive creation below also refuses a file made
    // in the meantime.
    if (QFile::exists(paths.database))
        return {false, u"数据库文件 %1 已经存在，不会覆盖。"_s.arg(paths.database)};
    const QString password = ServerSettings(paths.settings).initializationPassword();
    if (password.isEmpty())
        return {false, u"设置文件 %1 中没有初始化密码（@1/初始化/密码），未创建数据库。"_s.arg(paths.settings)};
    const std::optional<QString> passwordHash = passwords::hash(password);
    if (!passwordHash)
        return {false, u"无法计算初始化密码的散列值，未创建数据库。"_s};

    // Made new: another process creating the file at the same moment is not overwritten, nor is a
    // link followed. Owner-only: it holds the password hashes; SQLite gives its -wal the same mode.
    QFile file;
    if (const QString error = createNewFile(file, paths.database, NewFileMode::OwnerOnly); !error.isEmpty())
        return {false, u"无法创建数据库文件：%1"_s.arg(error)};
    // Closed while still empty: SQLite treats an empty file as a new database and writes its own
    // header.
    file.close();

    const QString error = fillFile(paths.database, *passwordHash);
    if (!error.isEmpty()) {
        // Removed so that the next attempt is not refused because the file exists.
        QFile::remove(paths.database);
        return {false, u"创建数据库文件 %1 失败：%2"_s.arg(paths.database, error)};
    }
    return {true, u"已创建数据库文件 %1。"_s.arg(paths.database)};
}
