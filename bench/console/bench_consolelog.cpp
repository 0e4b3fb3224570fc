// Appends 100,000 lines to the server console's log the way the server does (signals from a
// worker thread, queued to the window) and prints the time until the view holds the newest of
// them (it keeps LogModel::MaxLines), the longest pause of the window's event loop meanwhile,
// and the floor: appending the same lines to a plain QStringList.
//   bench_consolelog [lines]

#include "consolewindow.h"
#include "logmodel.h"
#include "servercore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QStringList makeLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << u"2017年9月1日8时5分3秒 ◆插入奖励 ◆教师%1 ◆2017A ◆校级 ◆第%2条"_s.arg(i % 97).arg(i);
    return lines;
}

double floorMs(const QStringList &lines)
{
    QElapsedTimer timer;
    timer.start();
    QStringList plain;
    for (const QString &line : lines)
        plain.append(line);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return plain.size() == lines.size() ? ms : -1;
}

bool holdsTheNewest(const LogModel &model, const QStringList &lines)
{
    const int rows = model.rowCount();
    return rows == std::min(lines.size(), LogModel::MaxLines) &&
           model.data(model.index(rows - 1, 0)).toString() == lines.constLast();
}

struct ConsoleRun
{
    double totalMs = 0;
    double longestPauseMs = 0;
};

ConsoleRun consoleRun(const QStringList &lines)
{
    QTemporaryDir directory;
    ServerOptions options;
    options.runDirectory = directory.path();
    ServerCore core(options); // not started: only its signals are used
    ConsoleWindow window(core);
    window.show();
    QCoreApplication::processEvents();

    ConsoleRun run;
    QElapsedTimer timer;
    QElapsedTimer sinceTick;
    QEventLoop loop;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, &loop, [&] {
        run.longestPauseMs = qMax(run.longestPauseMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
        if (holdsTheNewest(*window.logModel(), lines))
            loop.quit();
    });
    std::unique_ptr<QThread> worker(QThread::create([&core, &lines] {
        for (const QString &line : lines)
            Q_EMIT core.logLineAdded(line);
    }));
    timer.start();
    sinceTick.start();
    heartbeat.start();
    worker->start();
    loop.exec();
    run.totalMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    worker->wait();
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    if (count <= 0) {
        std::fprintf(stderr, "usage: bench_consolelog [lines]\n");
        return 2;
    }
    const QStringList lines = makeLines(count);
    const double floor = floorMs(lines);
    const ConsoleRun run = consoleRun(lines);
    std::printf("%d log lines\n", count);
    std::printf("console log (queued from a thread, batched into the view): %9.1f ms\n", run.totalMs);
    std::printf("floor (append to a QStringList):                           %9.1f ms\n", floor);
    std::printf("ratio console / floor:                                     %9.0f x\n", run.totalMs / floor);
    std::printf("longest pause of the window's event loop:                  %9.1f ms\n", run.longestPauseMs);
    return 0;
}
