#include "replyrouter.h"

#include "awardsearch.h"
#include "clientsession.h"
#include "fields.h"
#include "gbk.h"
#include "noticetext.h"
#include "protocol.h"
#include "replykinds.h"
#include "rosterreplies.h"
#include "shellrequests.h"

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype SemesterCodeBytes = 5;

}

ReplyRouter::ReplyRouter(ClientSession &context) : QObject(&context), m_context(context)
{
    m_greetingTimer.setSingleShot(true);
    connect(&m_greetingTimer, &QTimer::timeout, this, &ReplyRouter::greetingStep);
}

void ReplyRouter::messageReceived(const QByteArray &reply)
{
    enqueue({false, reply});
}

void ReplyRouter::connectionLost()
{
    enqueue({true, {}});
}

void ReplyRouter::loginSent()
{
    m_loginSent = true;
    m_loginSemester = m_context.state().currentSemester;
    m_silentLogin = false; // the answer the user waits for is shown
}

void ReplyRouter::initializationSent(const QString &password)
{
    m_lastSetupPassword = password;
    m_silentSetup = false;
}

void ReplyRouter::setupPasswordChanged(const QString &password)
{
    if (!m_acceptedSetupPassword.isEmpty())
        m_acceptedSetupPassword = password;
}

void ReplyRouter::enqueue(Event event)
{
    m_events.append(std::move(event));
    drain();
}

// A handler that opens a message box may receive further events through the box's own loop;
// they stay queued until it returns, so no handler ever runs inside another.
void ReplyRouter::drain()
{
    if (m_routing)
        return;
    m_routing = true;
    while (!m_holding && !m_events.isEmpty()) {
        const Event event = m_events.takeFirst();
        if (event.lost)
            m_context.connectionLost();
        else
            route(event.reply);
    }
    m_routing = false;
}

void ReplyRouter::route(const QByteArray &reply)
{
    if (m_replyTaker && m_replyTaker(reply))
        return;
    switch (classifyReply(reply)) {
    case ReplyKind::NoPostNames:
        takeNoPostNames(reply);
        break;
    case ReplyKind::WorkCategories:
        Q_EMIT workCategoriesArrived(reply);
        break;
    case ReplyKind::NameList:
        Q_EMIT nameListArrived(reply);
        break;
    case ReplyKind::Roster:
        Q_EMIT rosterArrived(reply);
        break;
    case ReplyKind::Awards:
        Q_EMIT awardsArrived(reply);
        break;
    case ReplyKind::BackupStatus:
        Q_EMIT backupStatusArrived(
            gbk::decodeLenient(QByteArrayView(reply).sliced(proto::bytes(proto::reply::BackupStatus).size())));
        break;
    case ReplyKind::Greeting:
        greet(reply);
        break;
    case ReplyKind::SetupAccepted:
        acceptSetup();
        break;
    case ReplyKind::LoginSuccess:
    case ReplyKind::LoginFailure:
        login(reply, classifyReply(reply) == ReplyKind::LoginSuccess);
        break;
    case ReplyKind::Amounts:
        Q_EMIT amountsArrived(reply);
        break;
    case ReplyKind::Setup:
        setup(reply);
        break;
    case ReplyKind::SetupRefused:
        if (!m_silentSetup) {
            Q_EMIT setupRefused();
            break;
        }
        // The stored password changed elsewhere: stop renewing rather than pile up failures.
        m_silentSetup = false;
        m_acceptedSetupPassword.clear();
        Q_EMIT setupLost();
        break;
    case ReplyKind::DuplicateName:
        Q_EMIT duplicateNameArrived();
        break;
    case ReplyKind::Refused:
        m_context.showNotice(noticeText(reply));
        Q_EMIT refusalArrived(noticeText(reply));
        break;
    case ReplyKind::Unknown:
        break;
    }
}

void ReplyRouter::takeNoPostNames(const QByteArray &reply)
{
    m_context.state().noPostNames = roster::parseNoPostNames(reply);
    Q_EMIT noPostNamesChanged();
}

void ReplyRouter::greet(const QByteArray &reply)
{
    ClientState &state = m_context.state();
    const QString previous = state.currentSemester;
    state.currentSemester = gbk::decodeLenient(QByteArrayView(reply).last(SemesterCodeBytes));
    // Another semester has its own names without a post; they are asked for again with the names.
    if (state.currentSemester != previous && state.noPostNames) {
        state.noPostNames.reset();
        Q_EMIT noPostNamesChanged();
    }
    m_context.search().showSemester(state.currentSemester);
    Q_EMIT semesterArrived(state.currentSemester);
    renewRights();
    Q_EMIT workCategoriesWanted();
    m_holding = true;
    m_greetingStep = 1;
    m_greetingTimer.start(m_context.timings().greetingFirst);
}

void ReplyRouter::greetingStep()
{
    if (m_greetingStep == 1) {
        Q_EMIT nameListWanted();
        m_greetingStep = 2;
        m_greetingTimer.start(m_context.timings().greetingSecond);
        return;
    }
    m_greetingStep = 0;
    m_context.search().refillSemesters(m_context.state().currentSemester);
    m_holding = false;
    drain();
}

// A new connection starts without rights on the server; earn them back before anything else is asked.
void ReplyRouter::renewRights()
{
    ClientState &state = m_context.state();
    if (state.loggedIn == 1 && m_loginSent) {
        // Rights hold for the semester they were granted in; in a new one they are earned anew,
        // from the new roster, and a teacher missing there writes nothing from now on.
        if (state.currentSemester != m_loginSemester) {
            state.loggedIn = 0;
            m_loginSemester = state.currentSemester;
        }
        m_silentLogin = true;
        m_context.send(loginRequest(state.全_当前用户, state.loginPassword, semesterFilterFor(state.currentSemester)));
    }
    if (!m_acceptedSetupPassword.isEmpty()) {
        m_silentSetup = true;
        m_context.send(initializationRequest(m_acceptedSetupPassword));
    }
}

void ReplyRouter::login(const QByteArray &reply, bool success)
{
    ClientState &state = m_context.state();
    if (m_silentLogin) {
        m_silentLogin = false;
        state.loggedIn = success ? 1 : 0;
        return;
    }
    m_context.showNotice(success ? loginSuccessNotice(reply, state.全_当前用户) : loginFailureNotice());
    state.loggedIn = success ? 1 : 0;
    if (success)
        Q_EMIT loginAccepted();
}

void ReplyRouter::setup(const QByteArray &reply)
{
    if (m_silentSetup)
        return; // the boxes keep what the user may have typed
    const QList<QByteArray> parts = fields::splitFields(reply, proto::bytes(proto::sep::Setup));
    const QString password = parts.size() > 0 ? gbk::decodeLenient(parts.at(0)) : QString();
    const QString name = parts.size() > 1 ? gbk::decodeLenient(parts.at(1)) : QString();
    Q_EMIT setupValuesArrived(password, name);
}

void ReplyRouter::acceptSetup()
{
    if (m_silentSetup) {
        m_silentSetup = false;
        return;
    }
    m_acceptedSetupPassword = m_lastSetupPassword;
    Q_EMIT setupAccepted();
}
