// A school's busy hour against the real server program: N connections (200) for S seconds (30),
// each logged in as its own member of staff, mixing award writes, award reads, name lists and
// logins. Afterwards every write that a read of its author acknowledged must be in the database
// exactly once, every read must have been answered, and nothing else may have changed.
#include "serverprocess.h"
#include "termclient.h"

#include "settingsdocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr auto Semester = "2024A";

bool seedStaff(const QString &database, int count)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"seed"_s);
    db.setDatabaseName(database);
    if (!db.open() || !db.transaction())
        return false;
    QSqlQuery insert(db);
    insert.prepare(u"insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码) values(?,?,?,?,?,?,?,?)"_s);
    for (int i = 0; i < count; ++i) {
        // A clear password, as data brought in from elsewhere: the first login stores its hash.
        for (const QString &value : {TermClient::staffName(i), u"教导处主任"_s, u"数学组"_s, u"无"_s,
                                     QString::fromLatin1(Semester), u"负荷"_s, u"无"_s, TermClient::password()})
            insert.addBindValue(value);
        if (!insert.exec())
            return false;
    }
    return db.commit();
}

// Author → award names in the database, and the count of rows outside the awards.
struct Stored
{
    QHash<QString, QStringList> awards;
    QString otherTables;
};

Stored readStored(const QString &database, const QString &connection)
{
    Stored stored;
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
    db.setDatabaseName(database);
    db.open();
    QSqlQuery query(u"select 录入者, 奖励名称 from 绩效考核表 order by id"_s, db);
    while (query.next())
        stored.awards[query.value(0).toString()].append(query.value(1).toString());
    for (const QString &sql : {u"select group_concat(姓名||职务||年度) from 教师名单表"_s,
                               u"select group_concat(coalesce(奖励等级,'')||对应奖金) from 工作类别表"_s,
                               u"select group_concat(录入者姓名) from 系统设置表"_s}) {
        QSqlQuery other(sql, db);
        stored.otherTables += other.next() ? other.value(0).toString() : u"?"_s;
    }
    return stored;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * double(values.size())))];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int clients = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    const int seconds = argc > 2 ? QByteArray(argv[2]).toInt() : 30;

    ServerProcess server;
    if (!server.prepare(QString::fromLatin1(Semester)).isEmpty() || !seedStaff(server.databasePath(), clients)) {
        std::fprintf(stderr, "cannot prepare the run directory\n");
        return 1;
    }
    const Stored before = readStored(server.databasePath(), u"before"_s);
    if (const QString error = server.start(); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    std::vector<std::unique_ptr<TermClient>> terms;
    for (int i = 0; i < clients; ++i)
        terms.push_back(std::make_unique<TermClient>(i, QString::fromLatin1(Semester)));
    QElapsedTimer clock;
    clock.start();
    for (auto &term : terms)
        term->start(server.port(), clock, seconds * 1000);
    qint64 peak = 0;
    const auto allDone = [&terms] {
        return std::all_of(terms.begin(), terms.end(), [](const auto &t) { return t->finished(); });
    };
    while (!allDone() && clock.elapsed() < (seconds + 60) * 1000LL) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        peak = std::max(peak, server.peakResidentKib());
    }
    const double elapsed = double(clock.elapsed()) / 1000.0;

    // Tally, then compare with what the server stored.
    std::vector<double> latencies;
    qint64 requests = 0, unanswered = 0, refused = 0, lost = 0;
    for (const auto &term : terms) {
        latencies.insert(latencies.end(), term->latenciesMs().begin(), term->latenciesMs().end());
        requests += term->requestsSent();
        unanswered += term->unanswered();
        refused += term->refused();
    }
    const Stored after = readStored(server.databasePath(), u"after"_s);
    for (const auto &term : terms) {
        if (after.awards.value(term->user()) != term->acknowledged())
            ++lost;
    }
    const bool othersKept = after.otherTables == before.otherTables;

    std::printf("load: %d connections for %d s: %lld requests, %.0f requests/s; reads answered p50 %.1f ms, "
                "p99 %.1f ms; server peak memory %lld KiB\n",
                clients, seconds, static_cast<long long>(requests), double(requests) / elapsed,
                percentile(latencies, 0.50), percentile(latencies, 0.99), static_cast<long long>(peak));
    std::printf("check: %lld reads unanswered, %lld refused, %lld authors whose stored awards differ from the "
                "acknowledged writes, other tables %s\n",
                static_cast<long long>(unanswered), static_cast<long long>(refused), static_cast<long long>(lost),
                othersKept ? "unchanged" : "CHANGED");
    return unanswered == 0 && refused == 0 && lost == 0 && othersKept ? 0 : 1;
}
