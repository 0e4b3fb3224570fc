#include "serverprocess.h"

#include "settingsdocument.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

ServerProcess::ServerProcess() : ServerProcess(QStringLiteral(TAVRELO_SERVER_PROGRAM)) {}

ServerProcess::ServerProcess(const QString &program) : m_program(program) {}

ServerProcess::~ServerProcess()
{
    stop();
}

bool ServerProcess::stop()
{
    // Nothing running gives false and does nothing, so the destructor's call after an explicit
    // stop is harmless.
    if (m_server.state() == QProcess::NotRunning)
        return false;
    m_server.terminate();
    // Only an exit within 15 s that is normal and has code 0 counts as ending in order; once it is
    // killed the result is always false.
    if (m_server.waitForFinished(15000))
        return m_server.exitStatus() == QProcess::NormalExit && m_server.exitCode() == 0;
    m_server.kill();
    m_server.waitForFinished(5000);
    return false;
}

QString ServerProcess::settingsPath() const
{
    return m_directory.filePath(u"server/server_setup.ini"_s);
}

QString ServerProcess::databasePath() const
{
    return m_directory.filePath(u"server/school.mdb"_s);
}

QString ServerProcess::programPath() const
{
    return m_directory.filePath(u"bin/server"_s);
}

QString ServerProcess::prepare(const QString &manualSemester)
{
    const QString root = m_directory.path();
    for (const QString &folder : {u"bin"_s, u"server/log"_s, u"server/DB_BAK"_s}) {
        if (!QDir(root).mkpath(folder))
            return u"cannot make "_s + folder;
    }
    // A copy of its own, with no start program beside it: the server's watch has nothing to
    // bring up that could outlive the run.
    if (!QFile::copy(m_program, programPath()))
        return u"cannot copy the server program"_s;
    if (!QFile::copy(QStringLiteral(TAVRELO_RESOURCES) + u"/server_setup.ini"_s, root + u"/server/server_setup.ini"_s))
        return u"cannot copy server_setup.ini"_s;
    // QFile::copy keeps the source's permissions, so owner read and write are set here to let
    // writeSetting edit the copy afterwards.
    QFile::setPermissions(root + u"/server/server_setup.ini"_s, QFile::ReadOwner | QFile::WriteOwner);
    QProcess create;
    create.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    create.start(programPath(), {u"--create-database"_s});
    // Fails both when the creation times out after 30 s and when it exits with a nonzero code.
    if (!create.waitForFinished(30000) || create.exitCode() != 0)
        return u"cannot create the database"_s;
    const QString settings = root + u"/server/server_setup.ini"_s;
    if (!manualSemester.isEmpty() && !writeSetting(settings, u"@1/年度信息/年度"_s, manualSemester))
        return u"cannot set the semester"_s;
    // The load tools open hundreds of connections from this one machine.
    if (!writeSetting(settings, u"@1/连接/每台电脑上限"_s, u"0"_s))
        return u"cannot lift the cap on connections"_s;
    m_prepared = true;
    return {};
}

QString ServerProcess::start()
{
    if (!m_prepared) {
        if (const QString error = prepare(); !error.isEmpty())
            return error;
    }
    // Port 0 leaves the choice of port to the server, which is why the port must be read back from
    // its output.
    m_server.start(programPath(), {u"--headless"_s, u"--port"_s, u"0"_s, u"--listen"_s, u"127.0.0.1"_s});
    if (!m_server.waitForStarted() || !m_server.waitForReadyRead(10000))
        return u"the server did not start"_s;
    // Its first line names the port: "…端口 N…".
    const QString line = QString::fromUtf8(m_server.readLine());
    const QRegularExpressionMatch match = QRegularExpression(u"端口 (\\d+)"_s).match(line);
    // toUShort gives 0 for text that is not a number in 0..65535, so a port of 0 reports failure
    // together with a line that has no match.
    m_port = match.hasMatch() ? match.captured(1).toUShort() : 0;
    return m_port ? QString() : u"no port in: "_s + line;
}

qint64 ServerProcess::statusField(const char *name) const
{
    QFile status(u"/proc/%1/status"_s.arg(m_server.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:   12345 kB" gives 12345: the text after the name, trimmed, up to its
    // first space. A field that is not found, or a file that cannot be opened, gives -1.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(name))
            return line.mid(qstrlen(name)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

qint64 ServerProcess::residentKib() const
{
    return statusField("VmRSS:");
}

qint64 ServerProcess::peakResidentKib() const
{
    return statusField("VmHWM:");
}
