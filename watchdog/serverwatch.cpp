/*
 * Creates the ProgramWatch for the server file in programDirectory, named 时钟1, and starts it;
 * parent owns it.
 */
#include "serverwatch.h"

#include "processlist.h"
#include "programwatch.h"

using namespace Qt::StringLiterals;

ProgramWatch *watchServer(const QString &programDirectory, const QStringList &serverArguments, QObject *parent)
{
    auto *时钟1 = new ProgramWatch(programDirectory + u'/' + programFileName(u"server"_s), serverArguments, parent);
    时钟1->setObjectName(u"时钟1"_s);
    时钟1->setInterval(3000);
    时钟1->start();
    return 时钟1;
}
