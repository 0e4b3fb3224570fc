#pragma once

#include "awardsearch.h"
#include "clientstate.h"
#include "messageclient.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include <vector>

// One desk of the load run: logs in as its own member of staff, then until the deadline writes
// awards and reads them back, reads the name list and logs in again, each read waiting for its
// reply; a last read acknowledges every write.
class TermClient final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TermClient)

public:
    TermClient(int index, const QString &semester);

    static QString staffName(int index);
    static QString password();

    void start(quint16 port, const QElapsedTimer &clock, qint64 deadlineMs);
    bool finished() const { return m_step == Step::Done; }

    QString user() const { return m_state.全_当前用户; }
    // The award names the last read of this user's awards showed, in their order.
    const QStringList &acknowledged() const { return m_acknowledged; }
    const std::vector<double> &latenciesMs() const { return m_latencies; }
    qint64 requestsSent() const { return m_sent; }
    // 1 when the desk never got through (no connection, or a read never answered).
    qint64 unanswered() const { return m_step == Step::Done ? 0 : 1; }
    qint64 refused() const { return m_refused; }

private:
    enum class Step { Greeting, Login, Working, FinalRead, Done };

    void receive(const QByteArray &reply);
    void next();
    void send(const QString &request, bool answered);
    void readAwards();

    int m_index;
    ClientState m_state;
    AwardSearch m_search;
    MessageClient m_client;
    const QElapsedTimer *m_clock = nullptr;
    qint64 m_deadline = 0;
    Step m_step = Step::Greeting;
    int m_operation = 0;
    qint64 m_sentAt = 0;
    qint64 m_sent = 0;
    qint64 m_refused = 0;
    QStringList m_written;
    QStringList m_acknowledged;
    std::vector<double> m_latencies;
};
