#pragma once

#include "addresscap.h"
#include "connectionlimits.h"
#include "framing.h"
#include "memoryreturn.h"
#include "messageserver.h"
#include "sharedtlscontext.h"
#include "tls.h"
#include "totalcap.h"

#include <QHostAddress>
#include <QObject>

#include <deque>
#include <unordered_map>
#include <vector>

class QSslServer;
class QTcpServer;
class QTcpSocket;
class QTimer;

// The sockets of a MessageServer. Lives on the network thread and is only ever touched there.
// A connection is read one message at a time, and not at all while it is held back: while its
// receiver holds as many of its messages as the limits allow, or while its unsent replies, or
// those of its computer, are at the cap. Its socket then buffers no more than one read, so TCP
// slows the peer down. Nor is it read further into a message while the unfinished messages of
// all connections together are at their cap.
class ServerConnections final : public QObject
{
public:
    explicit ServerConnections(MessageServer &owner)
        : m_owner(owner), m_cap(new AddressCap(this)), m_total(new TotalCap(this)), m_memory(new MemoryReturn(this))
    {
    }

    bool listen(const QHostAddress &address, quint16 port, const ConnectionLimits &limits,
                const tls::Identity &identity);
    bool listenPlain(const QHostAddress &address, quint16 port);
    quint16 port() const;
    quint16 plainPort() const;
    void close();
    void send(quint64 client, const QByteArray &framed);
    void flush(); // writes what send() gave the sockets now, not in a later turn of the loop
    void release(quint64 client); // the receiver is done with one of the client's messages
    void trust(quint64 client);   // the client logged in
    void silence() { m_silent = true; }

private:
    struct Connection
    {
        QTcpSocket *socket = nullptr;
        framing::FrameParser parser;
        QTimer *messageTimer = nullptr; // runs while a message has begun and is not complete
        QTimer *unsentTimer = nullptr;  // runs while the unsent replies are at the cap
        QString address;
        QString computer; // computerOf(address)
        int held = 0;
        qint64 inSocket = 0;      // reply bytes written to the socket and not yet sent on by it
        qint64 unfinished = 0;    // bytes the parser holds, counted in m_unfinished
        bool decrypted = false;   // TLS: the encrypted bytes that just came gave data
        bool rawPending = false;  // TLS: encrypted bytes came that gave no data yet
    };
    enum class Caps
    {
        Keep,
        Ignore // the peer is gone: what it sent before it left still counts
    };

    template <typename Listener>
    Listener *makeListener();
    void acceptFailed(QTcpServer *listener);
    void accept(QTcpServer *listener);
    void watchRawBytes(quint64 client, QTcpSocket *socket);
    void rawArrived(quint64 client);
    void read(quint64 client, Caps caps = Caps::Keep);
    bool readMore(quint64 client, Connection &connection);
    void countUnfinished(Connection &connection);
    void readWaitingForRoom();
    void deliverAfterThisTurn();
    bool heldBack(quint64 client, const Connection &connection) const;
    void watchMessageTime(quint64 client, bool messageTaken);
    void written(quint64 client);
    void readAllOf(const QString &computer);
    void expel(quint64 client, MessageServer::Expulsion why);
    void drop(quint64 client);
    void makeRoom(QAbstractSocket *victim);
    Connection *find(quint64 client);

    void refuse(const QString &computer);

    MessageServer &m_owner;
    AddressCap *const m_cap;  // the first children: gone before any socket they count
    TotalCap *const m_total;
    MemoryReturn *const m_memory;
    QSslServer *m_server = nullptr;
    SharedTlsContext m_tlsContext; // of m_server's connections
    QTcpServer *m_plainServer = nullptr;
    std::unordered_map<quint64, Connection> m_connections;
    quint64 m_nextClient = 1; // never reset, so a number is never given twice in a run
    ConnectionLimits m_limits;
    qint64 m_unfinished = 0;                    // bytes of all parsers together
    std::deque<quint64> m_waitingRoom; // held in a message until m_unfinished falls, first come first
    std::vector<quint64> m_unflushed;  // given replies since the last flush()
    bool m_silent = false;
    bool m_deliveryDue = false; // messagesDelivered() is on its way
};
