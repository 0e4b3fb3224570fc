#pragma once

#include "clientstate.h"
#include "messageclient.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include <vector>

// One desk of the load run: logs in as its own member of staff, then until the deadline works
// through its mix, each read waiting for its reply; a last read acknowledges every write.
// Read-only: its award list and the name list in turn. Mixed: writes awards and reads them back,
// reads the name list and logs in again.
class TermClient final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TermClient)

public:
    enum class Mix
    {
        ReadOnly,
        Mixed
    };
    TermClient(int index, const QString &semester, Mix mix);

    static QString staffName(int index);
    static QString password();

    // The requests of desk `index`, as its client builds them.
    struct Requests
    {
        QString login;
        QString readAwards;
        QString nameList;
        QString addAward(const QString &awardName) const;
        ClientState state;
    };
    static Requests requestsOf(int index, const QString &semester);

    void start(quint16 port, const QElapsedTimer &clock, qint64 deadlineMs);
    bool finished() const { return m_step == Step::Done; }

    QString user() const { return m_requests.state.全_当前用户; }
    // The award names the last read of this user's awards showed, in their order.
    const QStringList &acknowledged() const { return m_acknowledged; }
    // Reads (award lists and name lists) and logins, from request to reply.
    const std::vector<double> &readLatenciesMs() const { return m_readLatencies; }
    const std::vector<double> &loginLatenciesMs() const { return m_loginLatencies; }
    qint64 requestsSent() const { return m_sent; }
    // 1 when the desk never got through (no connection, or a read never answered).
    qint64 unanswered() const { return m_step == Step::Done ? 0 : 1; }
    qint64 refused() const { return m_refused; }

private:
    enum class Step { Greeting, Login, Working, FinalRead, Done };
    enum class Answer { None, Read, Login };

    void receive(const QByteArray &reply);
    void next();
    void nextMixed();
    void send(const QString &request, Answer answer);
    void readAwards();
    void logIn();

    int m_index;
    Mix m_mix;
    Requests m_requests;
    MessageClient m_client;
    const QElapsedTimer *m_clock = nullptr;
    qint64 m_deadline = 0;
    Step m_step = Step::Greeting;
    int m_operation = 0;
    qint64 m_sentAt = 0;
    Answer m_awaited = Answer::None;
    qint64 m_sent = 0;
    qint64 m_refused = 0;
    QStringList m_written;
    QStringList m_acknowledged;
    std::vector<double> m_readLatencies;
    std::vector<double> m_loginLatencies;
};
