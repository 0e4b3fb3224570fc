#pragma once

#include "addresscap.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <type_traits>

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
