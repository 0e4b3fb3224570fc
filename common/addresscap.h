#pragma once

#include <QAbstractSocket>
#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <functional>
#include <type_traits>

// How many connections each peer address holds, so that one machine cannot open so many that
// the server runs out of memory. A connection counts from its acceptance until its socket is
// destroyed, its TLS handshake included. Lives on the network thread.
class AddressCap final : public QObject
{
public:
    enum class Verdict
    {
        Admit,
        Refuse,     // the first refusal of this address in RefusalQuiet
        RefuseAgain // refused within RefusalQuiet of the last Refuse
    };

    // A computer that keeps reaching its cap is told of (Refuse) at most this often, so its
    // refusals cannot fill the log.
    static constexpr std::chrono::minutes RefusalQuiet{1};

    explicit AddressCap(QObject *parent) : QObject(parent) {}

    void setLimit(int perAddress) { m_limit = perAddress; } // 0: no cap
    int limit() const { return m_limit; }
    Verdict consider(const QHostAddress &peer);
    // Counts the socket of an admitted connection against its peer until it is destroyed.
    void track(QAbstractSocket *socket, const QHostAddress &peer);

private:
    int m_limit = 0;
    QHash<QHostAddress, int> m_counts;
    QHash<QHostAddress, QDeadlineTimer> m_quietUntil; // expired when new: the first refusal is told

};

// The peer of an accepted socket descriptor, an IPv4 peer of a dual-stack socket in IPv4 form;
// null when the peer is gone.
QHostAddress peerOfDescriptor(qintptr descriptor);
void closeAcceptedDescriptor(qintptr descriptor);

// A listener (QTcpServer or QSslServer) that closes a connection past its peer's cap at once,
// before any socket or TLS state is made for it.
template <typename Listener>
class CappedListener final : public Listener
{
public:
    using Refused = std::function<void(const QHostAddress &peer)>;

    CappedListener(AddressCap &cap, Refused refused, QObject *parent)
        : Listener(parent), m_cap(cap), m_refused(std::move(refused))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        const QHostAddress peer = peerOfDescriptor(descriptor);
        const AddressCap::Verdict verdict = m_cap.consider(peer);
        if (verdict != AddressCap::Verdict::Admit) {
            closeAcceptedDescriptor(descriptor);
            if (verdict == AddressCap::Verdict::Refuse)
                m_refused(peer);
            return;
        }
        if constexpr (std::is_same_v<Listener, QTcpServer>) {
            // What QTcpServer does, with the socket in hand to count it.
            auto *socket = new QTcpSocket(this);
            if (!socket->setSocketDescriptor(descriptor)) {
                delete socket;
                return;
            }
            m_cap.track(socket, peer);
            this->addPendingConnection(socket);
        } else {
            Listener::incomingConnection(descriptor);
            // QSslServer makes the connection's socket its own child at once.
            const QObjectList children = this->children();
            for (auto child = children.crbegin(); child != children.crend(); ++child) {
                auto *socket = qobject_cast<QAbstractSocket *>(*child);
                if (socket && socket->socketDescriptor() == descriptor) {
                    m_cap.track(socket, peer);
                    break;
                }
            }
        }
    }

private:
    AddressCap &m_cap;
    Refused m_refused;
};
