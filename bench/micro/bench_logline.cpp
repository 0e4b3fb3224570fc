// One write's log line as the server writes it (ServerLog: the month's file opened, appended to and
// closed for every line), beside building the line alone and appending bytes to a file kept open. Tells
// whether keeping the file open between lines would be worth what it costs (a held file on Windows).
#include "gbk.h"
#include "serverlog.h"
#include "timetext.h"
#include "visibletext.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const QString Line = u" ◆句柄：7 ◆录入者：张三 ◆执行：insert into 绩效考核表(姓名,职务,奖励名称,奖励等级,对应奖金,年度,录入者)"
                     u"values('李四','非职务教师','公开课','校级一等奖','60','2017A','张三')"_s;

void logLineOpenedPerLine(benchmark::State &state)
{
    QTemporaryDir directory;
    const QDateTime moment(QDate(2017, 9, 1), QTime(8, 5, 3));
    ServerLog log(directory.path(), [moment] { return moment; });
    for (auto _ : state)
        benchmark::DoNotOptimize(log.append(Line));
}

// What ServerLog does besides the file: the time text, the escaping, the GBK bytes.
void logLineBuilt(benchmark::State &state)
{
    const QDateTime moment(QDate(2017, 9, 1), QTime(8, 5, 3));
    for (auto _ : state)
        benchmark::DoNotOptimize(gbk::encode(timetext::timeText(moment) + visibleText(Line, 20000)) + "\r\n");
}

void logLineToOpenFile(benchmark::State &state)
{
    QTemporaryDir directory;
    QFile file(directory.filePath(u"open.log"_s));
    file.open(QIODevice::WriteOnly | QIODevice::Append);
    const QByteArray bytes = Line.toUtf8() + "\r\n";
    for (auto _ : state) {
        file.write(bytes);
        file.flush();
    }
}

} // namespace

BENCHMARK(logLineOpenedPerLine);
BENCHMARK(logLineBuilt);
BENCHMARK(logLineToOpenFile);
BENCHMARK_MAIN();
