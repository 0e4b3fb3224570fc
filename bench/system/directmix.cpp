#include "directmix.h"

#include "termclient.h"

#include "boundsql.h"
#include "passwords.h"
#include "pinyincollation.h"
#include "schema.h"
#include "statementparser.h"

#include <QElapsedTimer>
#include <map>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The statement a request carries in `field` (counted as the server counts, which puts the
// client number first), bound as the server binds it; a login's password condition is left out,
// as the server checks the password itself.
BoundSql boundStatement(const QString &request, int field)
{
    std::optional<Statement> statement = parseStatement(request.split(u"@@"_s).value(field - 1)).statement;
    if (!statement)
        qFatal("the floor cannot read its statement: %s", qPrintable(request));
    statement->where.removeIf([](const Condition &condition) { return condition.column == schema::col::Password; });
    return toBoundSql(*statement);
}

// Prepared once, as the server keeps them.
class Runner
{
public:
    explicit Runner(QSqlDatabase db) : m_db(std::move(db)) {}

    // Every value of every row read as text, as a reply is built; the column named
    // `password` (when not empty) of each row is checked against `typed`.
    void run(const BoundSql &sql, const QString &password = {}, const QString &typed = {})
    {
        std::unique_ptr<QSqlQuery> &query = m_queries[sql.sql];
        if (!query) {
            query = std::make_unique<QSqlQuery>(m_db);
            query->setForwardOnly(true);
            if (!query->prepare(sql.sql))
                qFatal("the floor cannot prepare: %s", qPrintable(sql.sql));
        }
        for (int i = 0; i < sql.values.size(); ++i)
            query->bindValue(i, sql.values[i]);
        if (!query->exec())
            qFatal("the floor cannot run: %s", qPrintable(sql.sql));
        const int columns = query->record().count();
        const int passwordColumn = password.isEmpty() ? -1 : query->record().indexOf(password);
        QString text;
        while (query->next()) {
            for (int column = 0; column < columns; ++column)
                text += query->value(column).toString() + u"$$"_s;
            if (passwordColumn >= 0 && !passwords::verify(query->value(passwordColumn).toString(), typed))
                qFatal("the floor's password check failed");
        }
        query->finish();
    }

private:
    QSqlDatabase m_db;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_queries;
};

struct Desk
{
    BoundSql addAward;
    qsizetype awardNameAt = -1; // in addAward's values
    BoundSql login;
    BoundSql readAwards;
    BoundSql nameList;
};

// One round of a desk's mixed phase: write and read back, name list, write and read back,
// login: six requests.
qint64 runRound(Runner &runner, const Desk &desk, int round)
{
    for (const int write : {0, 1}) {
        BoundSql add = desk.addAward;
        add.values[desk.awardNameAt] = u"直接-%1-%2"_s.arg(round).arg(write);
        runner.run(add);
        runner.run(desk.readAwards);
        if (write == 0)
            runner.run(desk.nameList);
    }
    runner.run(desk.login, schema::col::Password, TermClient::password());
    return 6;
}

} // namespace

DirectMix runDirectMix(const QString &databaseFile, JournalMode journal, int desks, const QString &semester,
                       double seconds)
{
    DirectMix result;
    const QString connection = u"direct-mix"_s;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(databaseFile);
        // The names are read in pinyin order, as the server reads them.
        if (!db.open() || !registerPinyinCollation(db))
            qFatal("the floor cannot open %s", qPrintable(databaseFile));
        QSqlQuery pragma(db);
        for (const QString &sql : journalPragmas(journal))
            pragma.exec(sql);
        std::vector<Desk> all;
        for (int i = 0; i < desks; ++i) {
            const TermClient::Requests requests = TermClient::requestsOf(i, semester);
            Desk desk;
            desk.addAward = boundStatement(requests.addAward(u"直接"_s), 6);
            desk.awardNameAt = desk.addAward.values.indexOf(QVariant(u"直接"_s));
            desk.login = boundStatement(requests.login, 5);
            desk.readAwards = boundStatement(requests.readAwards, 5);
            desk.nameList = boundStatement(requests.nameList, 4);
            all.push_back(std::move(desk));
        }
        Runner runner(db);
        QElapsedTimer clock;
        clock.start();
        for (int round = 0; clock.elapsed() < qint64(seconds * 1000); ++round) {
            for (const Desk &desk : all) {
                result.requests += runRound(runner, desk, round);
                if (clock.elapsed() >= qint64(seconds * 1000))
                    break;
            }
        }
        result.seconds = double(clock.nsecsElapsed()) / 1e9;
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
}
