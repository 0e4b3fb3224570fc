#include "boundsql.h"
#include "database.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Statements are kept prepared by their text; whatever the cache does, every query must answer
// as a freshly prepared one would.
class TestStatementCache final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void sameTextWhileStillReading();
    void valuesOfTheLastCallOnly();
    void manyTextsAndReopens();
    void rejectedStatement();

private:
    QStringList names(ActiveQuery query);
    QStringList otherConnection(const QString &sql); // the first column of every row

    QTemporaryDir m_directory;
    std::unique_ptr<Database> m_database;
};

namespace {
const QString ByYear = u"SELECT \"name\" FROM \"staff\" WHERE \"year\" = ? ORDER BY \"name\""_s;
} // namespace

void TestStatementCache::init()
{
    const QString path = m_directory.filePath(u"school.mdb"_s);
    QFile::remove(path);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"fixture"_s);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(u"create table staff(name text, year text)"_s));
        for (const auto &[name, year] : {std::pair(u"a"_s, u"2017"_s), {u"b"_s, u"2017"_s}, {u"c"_s, u"2018"_s}})
            QVERIFY(query.exec(u"insert into staff values('%1', '%2')"_s.arg(name, year)));
    }
    QSqlDatabase::removeDatabase(u"fixture"_s);
    m_database = std::make_unique<Database>(path, JournalMode::Wal);
    QVERIFY(m_database->open());
}

void TestStatementCache::cleanup()
{
    m_database->close();
    m_database.reset();
}

QStringList TestStatementCache::names(ActiveQuery query)
{
    QStringList result;
    while (query && query->next())
        result.append(query->value(0).toString());
    return result;
}

QStringList TestStatementCache::otherConnection(const QString &sql)
{
    QStringList result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
        db.setDatabaseName(m_directory.filePath(u"school.mdb"_s));
        if (db.open()) {
            QSqlQuery query(sql, db);
            while (query.next())
                result.append(query.value(0).toString());
        }
    }
    QSqlDatabase::removeDatabase(u"other"_s);
    return result;
}

// A command that runs a text again while it still reads the first result must not disturb it.
void TestStatementCache::sameTextWhileStillReading()
{
    ActiveQuery outer = m_database->query({ByYear, {u"2017"_s}});
    QVERIFY(outer && outer->next());
    QCOMPARE(outer->value(0).toString(), u"a"_s);
    QCOMPARE(names(m_database->query({ByYear, {u"2018"_s}})), QStringList{u"c"_s});
    QVERIFY(outer->next());
    QCOMPARE(outer->value(0).toString(), u"b"_s);
    QVERIFY(!outer->next());
}

void TestStatementCache::valuesOfTheLastCallOnly()
{
    QCOMPARE(names(m_database->query({ByYear, {u"2017"_s}})), (QStringList{u"a"_s, u"b"_s}));
    QCOMPARE(names(m_database->query({ByYear, {u"2018"_s}})), QStringList{u"c"_s});
    QCOMPARE(names(m_database->query({ByYear, {u"2019"_s}})), QStringList());
    QVERIFY(m_database->execute({u"INSERT INTO \"staff\" VALUES (?, ?)"_s, {u"d"_s, u"2019"_s}}));
    // A half-read result is reset when its handle goes: it no longer pins the log, so all of it
    // can be written back into the file.
    {
        ActiveQuery half = m_database->query({ByYear, {u"2017"_s}});
        QVERIFY(half && half->next());
    }
    QCOMPARE(otherConnection(u"pragma wal_checkpoint(TRUNCATE)"_s).value(0), u"0"_s);
    QCOMPARE(otherConnection(u"select name from staff where year = '2019'"_s), QStringList{u"d"_s});
}

// More texts than the cache keeps, with the reopen of every 24th counted command in between.
void TestStatementCache::manyTextsAndReopens()
{
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 100; ++i) {
            QVERIFY(m_database->countCommand());
            const QString sql = u"SELECT \"name\" FROM \"staff\" WHERE \"year\" = ? AND %1 = %1 ORDER BY \"name\""_s.arg(i);
            QCOMPARE(names(m_database->query({sql, {u"2017"_s}})), (QStringList{u"a"_s, u"b"_s}));
        }
    }
}

void TestStatementCache::rejectedStatement()
{
    QVERIFY(!m_database->query({u"SELECT nothing FROM nowhere"_s, {}}));
    QVERIFY(!m_database->execute({u"INSERT INTO \"staff\" VALUES (?)"_s, {u"x"_s}}));
    QCOMPARE(names(m_database->query({ByYear, {u"2018"_s}})), QStringList{u"c"_s});
}

QTEST_GUILESS_MAIN(TestStatementCache)
#include "tst_statementcache.moc"
