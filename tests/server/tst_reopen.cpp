#include "boundsql.h"
#include "database.h"
#include "journalmode.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The reopen of every 24th counted command goes on with whatever file the path names by then.
// Changes still in the write-ahead log belong to the file they were made in: they must neither
// be lost from it nor be read through another file put in its place.
class TestReopen final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pathNamesTheFileAtTheReopen_data();
    void pathNamesTheFileAtTheReopen();
};

namespace {

enum class Meanwhile
{
    Nothing,
    MovedAwayAndBack,
    Replaced
};

// A database of its own at `path` whose staff are `names`; closed and complete in the file.
bool makeDatabase(const QString &path, const QStringList &names)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"fixture"_s);
        db.setDatabaseName(path);
        QSqlQuery query(db);
        ok = db.open() && query.exec(u"create table staff(name text)"_s);
        for (const QString &name : names)
            ok = ok && query.exec(u"insert into staff values('%1')"_s.arg(name));
    }
    QSqlDatabase::removeDatabase(u"fixture"_s);
    return ok;
}

// The names in the file at `path`, read on a connection of their own, and whether the file is intact.
QStringList namesIn(const QString &path, bool &intact)
{
    QStringList names;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"reader"_s);
        db.setDatabaseName(path);
        QSqlQuery query(db);
        intact = db.open() && query.exec(u"pragma integrity_check"_s) && query.next() &&
                 query.value(0).toString() == u"ok"_s;
        query.exec(u"select name from staff order by name"_s);
        while (query.next())
            names.append(query.value(0).toString());
    }
    QSqlDatabase::removeDatabase(u"reader"_s);
    return names;
}

QStringList namesOf(Database &database)
{
    QStringList names;
    const ActiveQuery query = database.query({u"SELECT \"name\" FROM \"staff\" ORDER BY \"name\""_s, {}});
    while (query && query->next())
        names.append(query->value(0).toString());
    return names;
}

bool reopen(Database &database)
{
    for (int i = 0; i < 24; ++i) {
        if (!database.countCommand())
            return false;
    }
    return true;
}

} // namespace

void TestReopen::pathNamesTheFileAtTheReopen_data()
{
    QTest::addColumn<JournalMode>("journal");
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<QStringList>("namesAfter");
    const QStringList own{u"a"_s, u"b"_s, u"c"_s};
    const QStringList other{u"x"_s, u"y"_s};
    for (const JournalMode journal : {JournalMode::Wal, JournalMode::Rollback}) {
        const QByteArray name = journalModeName(journal).toUtf8();
        QTest::newRow(name + ", the same file") << journal << Meanwhile::Nothing << own;
        QTest::newRow(name + ", moved away and back") << journal << Meanwhile::MovedAwayAndBack << own;
        QTest::newRow(name + ", replaced by another database") << journal << Meanwhile::Replaced << other;
    }
}

void TestReopen::pathNamesTheFileAtTheReopen()
{
    QFETCH(JournalMode, journal);
    QFETCH(Meanwhile, meanwhile);
    QFETCH(QStringList, namesAfter);
    QTemporaryDir directory;
    const QString path = directory.filePath(u"school.mdb"_s);
    const QString aside = directory.filePath(u"school.mdb.old"_s);
    QVERIFY(makeDatabase(path, {u"a"_s}));
    {
        Database database(path, journal);
        QVERIFY(database.open());
        QVERIFY(reopen(database)); // one with nothing changed
        // In write-ahead mode these are in the log only.
        QVERIFY(database.execute({u"INSERT INTO \"staff\" VALUES (?)"_s, {u"b"_s}}));
        QVERIFY(database.execute({u"INSERT INTO \"staff\" VALUES (?)"_s, {u"c"_s}}));
        switch (meanwhile) {
        case Meanwhile::Nothing:
            break;
        case Meanwhile::MovedAwayAndBack:
            QVERIFY(QFile::rename(path, aside));
            QVERIFY(QFile::rename(aside, path));
            break;
        case Meanwhile::Replaced: {
            const QString replacement = directory.filePath(u"replacement.mdb"_s);
            QVERIFY(makeDatabase(replacement, {u"x"_s, u"y"_s}));
            QVERIFY(QFile::rename(path, aside));
            QVERIFY(QFile::rename(replacement, path));
            break;
        }
        }
        QVERIFY(reopen(database));
        QCOMPARE(namesOf(database), namesAfter);
        QVERIFY(database.execute({u"INSERT INTO \"staff\" VALUES (?)"_s, {u"z"_s}}));
        database.close();
    }
    bool intact = false;
    QCOMPARE(namesIn(path, intact), namesAfter + QStringList{u"z"_s});
    QVERIFY(intact);
    QVERIFY(!QFile::exists(path + u"-wal"_s));
    if (meanwhile == Meanwhile::Replaced) {
        QCOMPARE(namesIn(aside, intact), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
        QVERIFY(intact);
    }
}

QTEST_GUILESS_MAIN(TestReopen)
#include "tst_reopen.moc"
