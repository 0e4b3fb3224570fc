// A school's busy hour against the real server program: N connections (200), each logged in as
// its own member of staff, first S seconds (30) of reads only, then S seconds mixing award writes,
// award reads, name lists and logins. Afterwards every write that a read of its author
// acknowledged must be in the database exactly once, every read must have been answered, and
// nothing else may have changed. The floor: the mixed phase's work run directly in one thread.
// A third argument names the journal (wal, wal-normal, rollback) instead of the default.
#include "directmix.h"
#include "serverprocess.h"
#include "termclient.h"

#include "journalmode.h"
#include "serversettings.h"
#include "settingsdocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr auto Semester = "2024A";

constexpr int SeededAwards = 20; // each desk's list has rows from the first read on

bool seedAwards(QSqlDatabase &db, int count)
{
    QSqlQuery insert(db);
    insert.prepare(u"insert into 绩效考核表(姓名,职务,奖励名称,奖励等级,对应奖金,年度,录入者) values(?,?,?,?,?,?,?)"_s);
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < SeededAwards; ++k) {
            for (const QString &value : {TermClient::staffName(i), u"教导处主任"_s, u"预置-%1-%2"_s.arg(i).arg(k),
                                         u"校级一等奖"_s, u"60"_s, QString::fromLatin1(Semester),
                                         TermClient::staffName(i)})
                insert.addBindValue(value);
            if (!insert.exec())
                return false;
        }
    }
    return true;
}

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
    return seedAwards(db, count) && db.commit();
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

struct Phase
{
    std::vector<std::unique_ptr<TermClient>> terms;
    double seconds = 0;
    qint64 requests = 0, unanswered = 0, refused = 0;
    std::vector<double> reads, logins;

    double perSecond() const { return seconds > 0 ? double(requests) / seconds : 0; }
};

Phase runPhase(ServerProcess &server, int clients, int seconds, TermClient::Mix mix, qint64 &peak)
{
    Phase phase;
    for (int i = 0; i < clients; ++i)
        phase.terms.push_back(std::make_unique<TermClient>(i, QString::fromLatin1(Semester), mix));
    QElapsedTimer clock;
    clock.start();
    for (auto &term : phase.terms)
        term->start(server.port(), clock, seconds * 1000);
    const auto allDone = [&phase] {
        return std::all_of(phase.terms.begin(), phase.terms.end(), [](const auto &t) { return t->finished(); });
    };
    // Looked at now and then, not in a loop that would take a core from the server it measures.
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        peak = std::max(peak, server.peakResidentKib());
        if (allDone() || clock.elapsed() >= (seconds + 60) * 1000LL)
            loop.quit();
    });
    look.start(20);
    loop.exec();
    phase.seconds = double(clock.elapsed()) / 1000.0;
    for (const auto &term : phase.terms) {
        phase.reads.insert(phase.reads.end(), term->readLatenciesMs().begin(), term->readLatenciesMs().end());
        phase.logins.insert(phase.logins.end(), term->loginLatenciesMs().begin(), term->loginLatenciesMs().end());
        phase.requests += term->requestsSent();
        phase.unanswered += term->unanswered();
        phase.refused += term->refused();
    }
    return phase;
}

void print(const char *name, const Phase &phase)
{
    std::printf("%s: %lld requests, %.0f requests/s; reads p50 %.1f ms, p99 %.1f ms; logins p50 %.1f ms, "
                "p99 %.1f ms\n",
                name, static_cast<long long>(phase.requests), phase.perSecond(), percentile(phase.reads, 0.50),
                percentile(phase.reads, 0.99), percentile(phase.logins, 0.50), percentile(phase.logins, 0.99));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int clients = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    const int seconds = argc > 2 ? QByteArray(argv[2]).toInt() : 30;
    const QString journalName = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const std::optional<JournalMode> journal = journalModeNamed(journalName);
    if (!journal) {
        std::fprintf(stderr, "no such journal: %s\n", qPrintable(journalName));
        return 2;
    }

    ServerProcess server;
    if (!server.prepare(QString::fromLatin1(Semester)).isEmpty() || !seedStaff(server.databasePath(), clients) ||
        !writeSetting(server.settingsPath(), u"@1/数据库/日志方式"_s, journalModeName(*journal))) {
        std::fprintf(stderr, "cannot prepare the run directory\n");
        return 1;
    }
    const Stored before = readStored(server.databasePath(), u"before"_s);
    if (const QString error = server.start(); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    std::printf("load: %d desks, %d s per phase, journal %s\n", clients, seconds,
                qPrintable(journalModeName(*journal)));
    qint64 peak = 0;
    const Phase reading = runPhase(server, clients, seconds, TermClient::Mix::ReadOnly, peak);
    print("read-only phase", reading);
    const Phase mixed = runPhase(server, clients, seconds, TermClient::Mix::Mixed, peak);
    print("mixed phase", mixed);
    const bool stopped = server.stop();

    // Compare the mixed desks' acknowledged writes with what the server stored; the reading desks
    // only saw the seeded rows.
    const Stored after = readStored(server.databasePath(), u"after"_s);
    qint64 lost = 0;
    for (const auto &term : mixed.terms) {
        if (after.awards.value(term->user()) != term->acknowledged())
            ++lost;
    }
    const bool othersKept = after.otherTables == before.otherTables;

    const DirectMix floor =
        runDirectMix(server.databasePath(), *journal, clients, QString::fromLatin1(Semester), std::min(seconds, 10));
    std::printf("floor: the mixed phase's statements, password checks and commits, direct in one thread: %.0f "
                "requests/s; mixed phase/floor %.2f\n",
                floor.perSecond(), mixed.perSecond() / floor.perSecond());
    std::printf("mixed/read-only read p99 %.2f; server peak memory %lld KiB\n",
                percentile(mixed.reads, 0.99) / std::max(percentile(reading.reads, 0.99), 1e-9),
                static_cast<long long>(peak));
    const qint64 unanswered = reading.unanswered + mixed.unanswered;
    const qint64 refused = reading.refused + mixed.refused;
    std::printf("check: %lld reads unanswered, %lld refused, %lld authors whose stored awards differ from the "
                "acknowledged writes, other tables %s, server stopped %s\n",
                static_cast<long long>(unanswered), static_cast<long long>(refused), static_cast<long long>(lost),
                othersKept ? "unchanged" : "CHANGED", stopped ? "in order" : "BY FORCE");
    return unanswered == 0 && refused == 0 && lost == 0 && othersKept && stopped ? 0 : 1;
}
