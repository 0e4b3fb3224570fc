#pragma once

#include "addresscap.h"
#include "computer.h"
#include "totalcap.h"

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

// What a CappedListener does past a cap.
struct Admission
{
    AddressCap &perAddress;
    TotalCap &total;
    std::function<void(const QString &computer)> refused;    // the computer's cap, said once a minute
    std::function<void(QAbstractSocket *victim)> makeRoom;   // close this one at once
    std::function<void(const TotalCap::Decision &)> crowded; // the total cap was met and is to be told
    std::function<void(QAbstractSocket *socket)> made;       // a socket was made for an admitted one
};

// A listener (QTcpServer or QSslServer) that closes a connection past its computer's cap, or past
// the total when no connection can make room, at once, before any socket or TLS state is made
// for it.
template <typename Listener>
class CappedListener final : public Listener
{
public:
    CappedListener(Admission admission, QObject *parent) : Listener(parent), m_admission(std::move(admission)) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        const QString computer = computerOf(peerOfDescriptor(descriptor));
        const AddressCap::Verdict verdict = m_admission.perAddress.consider(computer);
        if (verdict != AddressCap::Verdict::Admit) {
            closeAcceptedDescriptor(descriptor);
            if (verdict == AddressCap::Verdict::Refuse)
                m_admission.refused(computer);
            return;
        }
        const TotalCap::Decision total = m_admission.total.consider(computer);
        if (total.tell)
            m_admission.crowded(total);
        if (total.verdict != TotalCap::Verdict::Admit && total.verdict != TotalCap::Verdict::MakeRoom) {
            closeAcceptedDescriptor(descriptor);
            return;
        }
        if (total.victim)
            m_admission.makeRoom(total.victim);
        if constexpr (std::is_same_v<Listener, QTcpServer>) {
            // What QTcpServer does, with the socket in hand to count it.
            auto *socket = new QTcpSocket(this);
            if (!socket->setSocketDescriptor(descriptor)) {
                delete socket;
                return;
            }
            track(socket, computer);
            this->addPendingConnection(socket);
        } else {
            Listener::incomingConnection(descriptor);
            // QSslServer makes the connection's socket its own child at once.
            const QObjectList children = this->children();
            for (auto child = children.crbegin(); child != children.crend(); ++child) {
                auto *socket = qobject_cast<QAbstractSocket *>(*child);
                if (socket && socket->socketDescriptor() == descriptor) {
                    track(socket, computer);
                    break;
                }
            }
        }
    }

private:
    void track(QAbstractSocket *socket, const QString &computer)
    {
        m_admission.perAddress.track(socket, computer);
        m_admission.total.track(socket, computer);
        m_admission.made(socket);
    }

    Admission m_admission;
};
