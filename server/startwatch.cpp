#include "startwatch.h"

#include "processlist.h"
#include "programwatch.h"
#include "servercore.h"

#include <QDir>

using namespace Qt::StringLiterals;

QStringList startProgramArguments(const QString &rootOption, const QString &portOption, const QString &listenOption,
                                  bool headless)
{
    QStringList arguments;
    // The start program runs in its own directory: a relative run directory must not move.
    if (!rootOption.isEmpty())
        arguments << u"--root"_s << QDir(rootOption).absolutePath();
    if (!portOption.isEmpty())
        arguments << u"--port"_s << portOption;
    if (!listenOption.isEmpty())
        arguments << u"--listen"_s << listenOption;
    if (headless)
        arguments << u"--headless"_s;
    return arguments;
}

ProgramWatch *watchStartProgram(ServerCore &core, const QString &programDirectory, const QStringList &arguments,
                                QObject *parent)
{
    auto *时钟_监视程序 = new ProgramWatch(programDirectory + u'/' + programFileName(u"start"_s), arguments, parent);
    时钟_监视程序->setObjectName(u"时钟_监视程序"_s);
    时钟_监视程序->setInterval(core.watchdogPeriod());
    // Write commands change the period on the worker's thread; the timer follows on its own.
    QObject::connect(&core, &ServerCore::watchdogPeriodChanged, 时钟_监视程序, qOverload<int>(&QTimer::setInterval),
                     Qt::QueuedConnection);
    时钟_监视程序->start();
    return 时钟_监视程序;
}
