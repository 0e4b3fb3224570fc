#include "servercore.h"

#include "computer.h"
#include "descriptorlimit.h"
#include "diskspace.h"
#include "gbk.h"
#include "messageserver.h"
#include "privatefiles.h"
#include "protocol.h"
#include "servercertificate.h"
#include "serverevents.h"
#include "settingsdocument.h"
#include "totalcap.h"
#include "worker.h"

#include <QThread>

#include <future>

using namespace Qt::StringLiterals;

namespace {

constexpr int StartWatchdogPeriod = 5000;

// Test runs shorten the waits of the real program; nothing a desk sends can change them.
void readWait(const char *variable, std::chrono::milliseconds &wait)
{
    bool ok = false;
    const int milliseconds = qEnvironmentVariableIntValue(variable, &ok);
    if (ok && milliseconds > 0)
        wait = std::chrono::milliseconds(milliseconds);
}

ServerOptions completed(ServerOptions options)
{
    if (!options.clock)
        options.clock = systemClock();
    readWait("TAVRELO_MESSAGE_TIMEOUT_MS", options.connections.messageTimeout);
    readWait("TAVRELO_UNSENT_TIMEOUT_MS", options.connections.unsentTimeout);
    return options;
}

QString expulsionLine(quint64 client, const QString &address, MessageServer::Expulsion why,
                      const ConnectionLimits &limits)
{
    const QString who = u" ◆断开连接：%1（%2）"_s.arg(client).arg(address);
    switch (why) {
    case MessageServer::Expulsion::UnfinishedMessage:
        return who + u"一条消息 %1 秒内未传完"_s.arg(double(limits.messageTimeout.count()) / 1000.0);
    case MessageServer::Expulsion::RepliesNotTaken:
        return who + u"未取走的回复超过 %1 KB 已达 %2 秒"_s.arg(limits.unsentBytes / 1024)
                         .arg(double(limits.unsentTimeout.count()) / 1000.0);
    }
    return who;
}

QString crowdingLine(MessageServer::Crowding why, int limit)
{
    switch (why) {
    case MessageServer::Crowding::RoomMade:
        return u" ◆连接总数达到上限 %1：关闭未登录连接最多的那台电脑最新的连接，让新连接进来（一分钟内不再记录）"_s.arg(
            limit);
    case MessageServer::Crowding::AllLoggedIn:
        return u" ◆连接总数达到上限 %1：所有连接均已登录，新连接被拒绝（一分钟内不再记录）"_s.arg(limit);
    case MessageServer::Crowding::NoneToClose:
        return u" ◆连接总数达到上限 %1：新连接所在的电脑未登录的连接最多，或每台电脑未登录的连接都不超过 %2 个，"
               u"新连接被拒绝（一分钟内不再记录）"_s.arg(limit)
                   .arg(TotalCap::FewConnections);
    case MessageServer::Crowding::NoDescriptor:
        return u" ◆系统没有可用的文件描述符，暂停接受新连接一秒（一分钟内不再记录）"_s;
    }
    return {};
}

// "@1/明文连接/端口": empty keeps plain connections off; a port number opens a plain listener
// there for tools that cannot speak TLS. 0 is refused: whoever writes it means "off", not "any".
const QString PlainPortSetting = u"@1/明文连接/端口"_s;
// "@1/连接/每台电脑上限": how many connections one computer may hold; empty keeps the default
// of the desk limits, 0 lifts the cap (a test tool opening many connections from one machine).
const QString PerComputerSetting = u"@1/连接/每台电脑上限"_s;
constexpr uint MostPerComputer = 100000;
// "@1/连接/连接总数上限": how many connections all computers together may hold; empty derives it
// from the open-file limit, leaving room for the server's own files.
const QString TotalSetting = u"@1/连接/连接总数上限"_s;
constexpr uint MostTotal = 1000000;

// A whole number from 0 to `most` in the settings file; nothing when the entry is empty. `valid`
// turns false for anything else.
std::optional<uint> numberSetting(const QString &text, uint most, bool &valid)
{
    valid = true;
    if (text.trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const uint number = text.trimmed().toUInt(&ok);
    valid = ok && number <= most;
    return valid ? std::optional<uint>(number) : std::nullopt;
}

} // namespace

// Carries what the worker reports to the transport and to the core's signals.
class CoreEvents final : public ServerEvents
{
public:
    explicit CoreEvents(ServerCore &core) : m_core(core) {}

    void sendReply(quint64 client, const QByteArray &reply) override
    {
        if (m_core.m_transport)
            m_core.m_transport->sendToClient(client, reply);
    }
    void lineLogged(const QString &line) override { Q_EMIT m_core.logLineAdded(line); }
    void showMessageLabel(const QString &text) override { Q_EMIT m_core.messageLabelChanged(text); }
    void changeWatchdogPeriod(int milliseconds) override { m_core.setWatchdogPeriod(milliseconds); }
    void copyStatusChanged(const QString &text) override
    {
        {
            QMutexLocker lock(&m_core.m_copyStatusMutex);
            m_core.m_copyStatus = text;
        }
        Q_EMIT m_core.copyStatusChanged(text);
    }
    void clientLoggedIn(quint64 client) override
    {
        if (m_core.m_transport)
            m_core.m_transport->setLoggedIn(client);
    }
    void entryDone() override
    {
        if (m_core.m_transport)
            m_core.m_transport->handOverNow();
    }
    bool mayAddLargeReply(quint64 client) override
    {
        return !m_core.m_transport || m_core.m_transport->mayStartReply(client, MessageServer::ReplySize::Large);
    }

private:
    ServerCore &m_core;
};

ServerCore::ServerCore(const ServerOptions &options, QObject *parent)
    : QObject(parent), m_options(completed(options)), m_paths(options.runDirectory),
      m_log(m_paths.logDirectory, m_options.clock), m_settings(m_paths.settings),
      // A request taken by the worker makes room for the next one of its desk; a computer whose
      // replies pile up gets none started until it takes them.
      m_queue(
          [this](quint64 client) {
              if (m_transport)
                  m_transport->messageDoneWithNextReply(client); // the worker's entryDone() at the latest
          },
          [this](quint64 client, bool large) {
              return !m_transport || m_transport->mayStartReply(client, large ? MessageServer::ReplySize::Large
                                                                              : MessageServer::ReplySize::Unknown);
          }),
      m_events(std::make_unique<CoreEvents>(*this))
{
}

ServerCore::~ServerCore()
{
    stop();
}

bool ServerCore::start(const QHostAddress &address)
{
    if (m_running)
        return true;
    const std::optional<JournalMode> journal = journalModeNamed(m_settings.journalMode().trimmed());
    if (!journal) {
        m_error = u"%1 中的数据库日志方式“%2”不对，可用 wal、wal-normal 或 rollback"_s.arg(m_paths.settings,
                                                                                      m_settings.journalMode());
        return false;
    }
    if (!DiskSpace::leastRoom(m_settings.leastFreeSpace(), 0)) {
        m_error = u"%1 中的剩余空间下限（%2）不是以 MB 计的整数；留空则取 1024 MB 与磁盘的 5% 中较小的"_s.arg(
            m_paths.settings, m_settings.leastFreeSpace());
        return false;
    }
    const QStringList folderProblems = makeServerFolders(m_paths);
    m_worker = std::make_unique<Worker>(m_paths, *journal, m_queue, m_log, m_settings, *m_events, m_options.clock,
                                        m_options.volumes);
    std::promise<bool> opened;
    std::future<bool> openResult = opened.get_future();
    // The connection belongs to the thread that opens it: the worker's.
    m_workerThread.reset(QThread::create([this, &opened] {
        const bool ok = m_worker->openDatabase();
        opened.set_value(ok);
        if (ok)
            m_worker->run();
        m_worker->closeDatabase();
    }));
    m_workerThread->start();
    if (!openResult.get()) {
        m_error = u"无法打开数据库文件 %1：%2"_s.arg(m_paths.database, m_worker->databaseError());
        m_startError = StartError::Database;
        // The worker ended by itself; the queue stays open for the next try.
        joinWorker();
        return false;
    }

    if (!listen(address)) {
        m_startError = StartError::Listen; // the certificate or a port
        stopWorker();
        m_transport.reset();
        return false;
    }
    m_running = true;
    m_startError = StartError::None;
    m_error.clear();
    keepServerFilesPrivate(m_paths);
    m_log.writeStartLine();
    for (const QString &problem : folderProblems)
        Q_EMIT logLineAdded(m_log.append(u" ◆"_s + problem));
    if (m_transport->plainPort() != 0)
        Q_EMIT logLineAdded(m_log.append(
            u" ◆明文连接已开启：端口 %1 上的连接不加密，密码以明文传输"_s.arg(m_transport->plainPort())));
    setWatchdogPeriod(StartWatchdogPeriod);
    return true;
}

bool ServerCore::listen(const QHostAddress &address)
{
    const ServerCertificate certificate = loadOrCreateCertificate(m_paths.serverDirectory);
    if (!certificate.error.isEmpty()) {
        m_error = certificate.error;
        return false;
    }
    bool plainValid = true;
    std::optional<uint> plainPort = numberSetting(readSetting(m_paths.settings, PlainPortSetting), 65535, plainValid);
    if (!plainValid || plainPort == 0u) {
        m_error = u"设置文件 %1 中的明文端口（%2）须是 1 到 65535 的端口号；不开明文连接时留空"_s.arg(m_paths.settings,
                                                                                                      PlainPortSetting);
        return false;
    }
    if (m_options.plainPort)
        plainPort = *m_options.plainPort;
    bool capValid = true;
    const std::optional<uint> perComputer =
        numberSetting(readSetting(m_paths.settings, PerComputerSetting), MostPerComputer, capValid);
    if (!capValid) {
        m_error = u"设置文件 %1 中的每台电脑连接上限（%2）不是 0 到 %3 的数字"_s.arg(m_paths.settings, PerComputerSetting)
                      .arg(MostPerComputer);
        return false;
    }
    if (perComputer)
        m_options.connections.connectionsPerAddress = int(*perComputer);
    const int descriptorLimit = descriptors::raiseLimit();
    bool totalValid = true;
    const std::optional<uint> total = numberSetting(readSetting(m_paths.settings, TotalSetting), MostTotal, totalValid);
    if (!totalValid || total == 0u) {
        m_error = u"设置文件 %1 中的连接总数上限（%2）不是 1 到 %3 的数字"_s.arg(m_paths.settings, TotalSetting).arg(MostTotal);
        return false;
    }
    // An idle computer's connections must not use up the descriptors the server needs itself.
    m_options.connections.totalConnections = total ? int(*total) : descriptors::connectionCapFor(descriptorLimit);
    m_transport = std::make_unique<MessageServer>();
    m_transport->setLimits(m_options.connections);
    m_transport->setIdentity(certificate.identity);
    connectTransport();
    if (!m_transport->listen(address, m_options.port)) {
        m_error = u"无法在端口 %1 上监听（端口可能已被占用）"_s.arg(m_options.port);
        return false;
    }
    if (plainPort && !m_transport->listenPlain(address, quint16(*plainPort))) {
        m_error = u"无法在明文端口 %1 上监听（端口可能已被占用）"_s.arg(*plainPort);
        return false;
    }
    m_fingerprint = certificate.fingerprint();
    return true;
}

void ServerCore::connectTransport()
{
    MessageServer *transport = m_transport.get();
    // The transport's network thread calls these directly; they only queue and greet.
    connect(
        transport, &MessageServer::clientConnected, this,
        [this, transport](quint64 client, const QString &address) {
            // Turns, password failures and refusal lines count by computer, as the caps do.
            m_queue.push({QueueEntry::Kind::ConnectionOpened, client, {}, computerOf(address)});
            transport->sendToClient(client, proto::greetingReply(m_settings.serverSemester(m_options.clock())));
            Q_EMIT clientConnected(client, address);
            tellClientCount(transport->clientCount());
        },
        Qt::DirectConnection);
    connect(
        transport, &MessageServer::clientDisconnected, this,
        [this, transport](quint64 client) {
            m_queue.push({QueueEntry::Kind::ConnectionClosed, client, {}, {}});
            Q_EMIT clientDisconnected(client, transport->clientList());
            tellClientCount(transport->clientCount());
        },
        Qt::DirectConnection);
    connect(
        transport, &MessageServer::clientExpelled, this,
        [this, transport](quint64 client, MessageServer::Expulsion why) {
            QueueEntry expelled{QueueEntry::Kind::Expelled, client, {}, {}};
            expelled.line = expulsionLine(client, transport->clientAddress(client), why, m_options.connections);
            m_queue.push(std::move(expelled));
        },
        Qt::DirectConnection);
    connect(
        transport, &MessageServer::connectionRefused, this,
        [this](const QString &address, int limit) {
            Q_EMIT logLineAdded(
                m_log.append(u" ◆拒绝连接：%1 已有 %2 个连接，达到每台电脑的上限"_s.arg(address).arg(limit)));
        },
        Qt::DirectConnection);
    connect(
        transport, &MessageServer::connectionsFull, this,
        [this](MessageServer::Crowding why, int limit) { Q_EMIT logLineAdded(m_log.append(crowdingLine(why, limit))); },
        Qt::DirectConnection);
    connect(transport, &MessageServer::repliesTaken, this, [this] { m_queue.wake(); }, Qt::DirectConnection);
    // A message leaves the number of connections as it was: the caption it would be told again is
    // the one it shows. The worker is woken once for all the messages of a turn, not for each:
    // it then works them off without a sleep and a wake between two of them.
    connect(
        transport, &MessageServer::messageReceived, this,
        [this](quint64 client, const QByteArray &message) {
            m_queue.push({QueueEntry::Kind::Request, client, message, {}}, RequestQueue::Wake::Later);
        },
        Qt::DirectConnection);
    connect(
        transport, &MessageServer::messagesDelivered, this, [this] { m_queue.wakeForLater(); }, Qt::DirectConnection);
}

quint16 ServerCore::port() const
{
    return m_transport ? m_transport->serverPort() : 0;
}

quint16 ServerCore::plainPort() const
{
    return m_transport ? m_transport->plainPort() : 0;
}

void ServerCore::logNotice(const QString &text)
{
    Q_EMIT logLineAdded(m_log.append(u' ' + text, ServerLog::Folder::MustExist));
}

bool ServerCore::sendToClient(quint64 client, const QString &text)
{
    return m_transport && m_transport->sendToClient(client, gbk::encode(text));
}

void ServerCore::stop()
{
    if (!m_running)
        return;
    m_running = false;
    stopWorker();
    m_transport.reset();
    m_log.writeExitLine();
}

void ServerCore::stopWorker()
{
    m_queue.stop();
    if (m_worker)
        m_worker->abort();
    joinWorker();
}

void ServerCore::joinWorker()
{
    if (m_workerThread)
        m_workerThread->wait();
    m_workerThread.reset();
    m_worker.reset();
}

// Said after every connection and disconnection, but only when the number moved, so the console
// is not woken to show the same caption again.
void ServerCore::tellClientCount(int count)
{
    if (m_toldClientCount.exchange(count) != count)
        Q_EMIT clientCountChanged(count);
}

void ServerCore::setWatchdogPeriod(int milliseconds)
{
    if (m_watchdogPeriod.exchange(milliseconds) != milliseconds)
        Q_EMIT watchdogPeriodChanged(milliseconds);
}

bool ServerCore::copyUnderWay() const
{
    return m_worker && m_worker->copyUnderWay();
}

QString ServerCore::copyStatus() const
{
    QMutexLocker lock(&m_copyStatusMutex);
    return m_copyStatus;
}
