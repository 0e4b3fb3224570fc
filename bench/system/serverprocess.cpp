#include "serverprocess.h"

#include "settingsdocument.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

ServerProcess::ServerProcess() = default;

ServerProcess::~ServerProcess()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }
}

QString ServerProcess::databasePath() const
{
    return m_directory.filePath(u"server/school.mdb"_s);
}

QString ServerProcess::prepare(const QString &manualSemester)
{
    const QString root = m_directory.path();
    for (const QString &folder : {u"server/log"_s, u"server/DB_BAK"_s}) {
        if (!QDir(root).mkpath(folder))
            return u"cannot make "_s + folder;
    }
    if (!QFile::copy(QStringLiteral(TAVRELO_RESOURCES) + u"/server_setup.ini"_s, root + u"/server/server_setup.ini"_s))
        return u"cannot copy server_setup.ini"_s;
    const QString program = QStringLiteral(TAVRELO_SERVER_PROGRAM);
    QProcess create;
    create.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    create.start(program, {u"--create-database"_s, u"--root"_s, root});
    if (!create.waitForFinished(30000) || create.exitCode() != 0)
        return u"cannot create the database"_s;
    const QString settings = root + u"/server/server_setup.ini"_s;
    if (!manualSemester.isEmpty() && !writeSetting(settings, u"@1/年度信息/年度"_s, manualSemester))
        return u"cannot set the semester"_s;
    m_prepared = true;
    return {};
}

QString ServerProcess::start()
{
    if (!m_prepared) {
        if (const QString error = prepare(); !error.isEmpty())
            return error;
    }
    const QString root = m_directory.path();
    const QString program = QStringLiteral(TAVRELO_SERVER_PROGRAM);

    m_server.start(program, {u"--headless"_s, u"--root"_s, root, u"--port"_s, u"0"_s, u"--listen"_s, u"127.0.0.1"_s});
    if (!m_server.waitForStarted() || !m_server.waitForReadyRead(10000))
        return u"the server did not start"_s;
    // Its first line names the port: "…端口 N…".
    const QString line = QString::fromUtf8(m_server.readLine());
    const QRegularExpressionMatch match = QRegularExpression(u"端口 (\\d+)"_s).match(line);
    m_port = match.hasMatch() ? match.captured(1).toUShort() : 0;
    return m_port ? QString() : u"no port in: "_s + line;
}

qint64 ServerProcess::statusField(const char *name) const
{
    QFile status(u"/proc/%1/status"_s.arg(m_server.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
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
