/*
 * Drives one desk as a state machine fed by replies. The greeting triggers a login, and each later
 * reply triggers the next request until the deadline. After that a final award read runs, and its
 * reply ends the desk. Only requests that expect an answer restart the latency clock. Each reply
 * carrying the award list replaces the acknowledged names, so the final read leaves what the
 * server stored for this user. requestsOf builds the desk's fixed request texts and is shared with
 * the direct floor run.
 */
#include "termclient.h"

#include "awardreply.h"
#include "awardrequests.h"
#include "awardsearch.h"
#include "gbk.h"
#include "protocol.h"
#include "rosterrequests.h"
#include "shellrequests.h"

using namespace Qt::StringLiterals;

TermClient::TermClient(int index, const QString &semester, Mix mix)
    : m_index(index), m_mix(mix), m_requests(requestsOf(index, semester))
{
    connect(&m_client, &MessageClient::messageReceived, this, &TermClient::receive);
}

TermClient::Requests TermClient::requestsOf(int index, const QString &semester)
{
    Requests requests;
    ClientState &state = requests.state;
    state.全_当前用户 = staffName(index);
    state.currentSemester = semester;
    AwardSearch search;
    search.reset();
    search.showSemester(semester);
    search.showOwnRecords(state.全_当前用户);
    requests.login = loginRequest(state.全_当前用户, password(), semesterFilterFor(semester));
    requests.readAwards = awards::awardSelectRequest(search.filters());
    requests.nameList = roster::nameListRequest(state);
    return requests;
}

QString TermClient::Requests::addAward(const QString &awardName) const
{
    return awards::addAwardRequest(state, {state.全_当前用户, u"教导处主任"_s, awardName, u"校级一等奖"_s, u"60"_s});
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
    m_client.open(u"127.0.0.1"_s, port);
}

// Every request is counted, writes included. A write leaves m_sentAt alone, and the read sent
// right after it restarts the clock.
void TermClient::send(const QString &request, Answer answer)
{
    ++m_sent;
    if (answer != Answer::None) {
        m_sentAt = m_clock->nsecsElapsed();
        m_awaited = answer;
    }
    m_client.send(gbk::encode(request));
}

void TermClient::readAwards()
{
    send(m_requests.readAwards, Answer::Read);
}

void TermClient::logIn()
{
    send(m_requests.login, Answer::Login);
}

void TermClient::receive(const QByteArray &reply)
{
    // The greeting is not timed or checked; login is the first timed request.
    if (m_step == Step::Greeting) {
        m_step = Step::Login;
        logIn();
        return;
    }
    const double latency = double(m_clock->nsecsElapsed() - m_sentAt) / 1e6;
    (m_awaited == Answer::Login ? m_loginLatencies : m_readLatencies).push_back(latency);
    if (reply.startsWith(proto::bytes(proto::reply::Refused)))
        ++m_refused;
    // m_acknowledged is rebuilt from scratch on each award reply: it takes every
    // AwardColumnCount-th field, starting at AwardNameColumn.
    if (reply.endsWith(proto::bytes(proto::sep::Awards))) {
        const QList<QByteArray> fields = awards::awardReplyFields(reply);
        m_acknowledged.clear();
        for (qsizetype at = awards::AwardNameColumn; at < fields.size(); at += awards::AwardColumnCount)
            m_acknowledged.append(gbk::decodeLenient(fields[at]));
    }
    // No request follows the final read's reply, so the desk stays idle from here on.
    if (m_step == Step::FinalRead) {
        m_step = Step::Done;
        return;
    }
    m_step = Step::Working;
    next();
}

void TermClient::next()
{
    // The deadline is checked only when choosing the next request, so a desk always ends with one
    // extra award read after time is up.
    if (m_clock->elapsed() >= m_deadline) {
        m_step = Step::FinalRead;
        readAwards();
        return;
    }
    if (m_mix == Mix::Mixed) {
        nextMixed();
        return;
    }
    // In the read-only mix, even-numbered operations read awards and odd-numbered ones fetch the
    // name list.
    if (m_operation++ % 2 == 0)
        readAwards();
    else
        send(m_requests.nameList, Answer::Read);
}

void TermClient::nextMixed()
{
    // A cycle of four: write then read, name list, write then read, login. Award names such as
    // "3-2" for desk 3's third write are unique per desk, because they come from the desk index
    // and the count of earlier writes.
    switch (m_operation++ % 4) {
    case 0:
    case 2: {
        // A write gets no answer; the read right after it on the same connection shows it.
        const QString awardName = u"%1-%2"_s.arg(m_index).arg(m_written.size());
        m_written.append(awardName);
        send(m_requests.addAward(awardName), Answer::None);
        readAwards();
        break;
    }
    case 1:
        send(m_requests.nameList, Answer::Read);
        break;
    default:
        logIn();
        break;
    }
}
