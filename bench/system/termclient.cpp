#include "termclient.h"

#include "awardreply.h"
#include "awardrequests.h"
#include "gbk.h"
#include "protocol.h"
#include "rosterrequests.h"
#include "shellrequests.h"

using namespace Qt::StringLiterals;

TermClient::TermClient(int index, const QString &semester)
    : m_index(index)
{
    m_state.全_当前用户 = staffName(index);
    m_state.currentSemester = semester;
    m_search.reset();
    m_search.showSemester(semester);
    m_search.showOwnRecords(m_state.全_当前用户);
    connect(&m_client, &MessageClient::messageReceived, this, &TermClient::receive);
}

QString TermClient::staffName(int index)
{
    return u"教师%1"_s.arg(index);
}

QString TermClient::password()
{
    return u"pw"_s;
}

void TermClient::start(quint16 port, const QElapsedTimer &clock, qint64 deadlineMs)
{
    m_clock = &clock;
    m_deadline = deadlineMs;
    m_client.connectToServer(u"127.0.0.1"_s, port);
}

void TermClient::send(const QString &request, bool answered)
{
    ++m_sent;
    if (answered)
        m_sentAt = m_clock->nsecsElapsed();
    m_client.send(gbk::encode(request));
}

void TermClient::readAwards()
{
    send(awards::awardSelectRequest(m_search.filters()), true);
}

void TermClient::receive(const QByteArray &reply)
{
    if (m_step == Step::Greeting) {
        m_step = Step::Login;
        send(loginRequest(m_state.全_当前用户, password(), semesterFilterFor(m_state.currentSemester)), true);
        return;
    }
    m_latencies.push_back(double(m_clock->nsecsElapsed() - m_sentAt) / 1e6);
    if (reply.startsWith(proto::bytes(proto::reply::Refused)))
        ++m_refused;
    if (reply.endsWith(proto::bytes(proto::sep::Awards))) {
        const QList<QByteArray> fields = awards::awardReplyFields(reply);
        m_acknowledged.clear();
        for (qsizetype at = awards::AwardNameColumn; at < fields.size(); at += awards::AwardColumnCount)
            m_acknowledged.append(gbk::decodeLenient(fields[at]));
    }
    if (m_step == Step::FinalRead) {
        m_step = Step::Done;
        return;
    }
    m_step = Step::Working;
    next();
}

void TermClient::next()
{
    if (m_clock->elapsed() >= m_deadline) {
        m_step = Step::FinalRead;
        readAwards();
        return;
    }
    switch (m_operation++ % 4) {
    case 0:
    case 2: {
        // A write gets no answer; the read right after it on the same connection shows it.
        const QString awardName = u"%1-%2"_s.arg(m_index).arg(m_written.size());
        m_written.append(awardName);
        send(awards::addAwardRequest(m_state, {m_state.全_当前用户, u"教导处主任"_s, awardName, u"校级一等奖"_s, u"60"_s}),
             false);
        readAwards();
        break;
    }
    case 1:
        send(roster::nameListRequest(m_state), true);
        break;
    default:
        send(loginRequest(m_state.全_当前用户, password(), semesterFilterFor(m_state.currentSemester)), true);
        break;
    }
}
