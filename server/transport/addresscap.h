#pragma once

#include <QAbstractSocket>
#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>

// How many connections each computer (computerOf()) holds, so that one machine cannot open so
// many that the server runs out of memory. A connection counts from its acceptance until its socket is
// destroyed, its TLS handshake included. Lives on the network thread.
class AddressCap final : public QObject
{
public:
    enum class Verdict
    {
        Admit,
        Refuse,     // the first refusal of this computer in RefusalQuiet
        RefuseAgain // refused within RefusalQuiet of the last Refuse
    };

    // A computer that keeps reaching its cap is told of (Refuse) at most this often, so its
    // refusals cannot fill the log.
    static constexpr std::chrono::minutes RefusalQuiet{1};

    explicit AddressCap(QObject *parent) : QObject(parent) {}

    void setLimit(int perAddress) { m_limit = perAddress; } // 0: no cap
    int limit() const { return m_limit; }
    Verdict consider(const QString &computer);
    // Counts the socket of an admitted connection against its computer until it is destroyed.
    void track(QAbstractSocket *socket, const QString &computer);

private:
    int m_limit = 0;
    QHash<QString, int> m_counts;
    QHash<QString, QDeadlineTimer> m_quietUntil; // expired when new: the first refusal is told
};
