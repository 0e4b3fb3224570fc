#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class ClientContext;

// Hands every event of the transport, one at a time and in arrival order, to the page that owns
// it. The semester greeting holds later events back for its two waits without blocking the window,
// and renews the rights of a new connection (the last login, the accepted initialization) silently.
class ReplyRouter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReplyRouter)

public:
    explicit ReplyRouter(ClientContext &context);

    void messageReceived(const QByteArray &reply);
    void connectionLost();

    void loginSent();
    void initializationSent(const QString &password);
    void setupPasswordChanged(const QString &password);

private:
    struct Event
    {
        bool lost = false;
        QByteArray reply;
    };

    void enqueue(Event event);
    void drain();
    void route(const QByteArray &reply);
    void lose();
    void greet(const QByteArray &reply);
    void greetingStep();
    void renewRights();
    void login(const QByteArray &reply, bool success);
    void setup(const QByteArray &reply);
    void setupAccepted();

    ClientContext &m_context;
    QList<Event> m_events;
    bool m_routing = false;
    bool m_holding = false; // a greeting is waiting
    int m_greetingStep = 0;
    QTimer m_greetingTimer;

    bool m_loginSent = false;        // a login was sent in this run
    QString m_loginSemester;         // the semester the login's rights hold for
    QString m_lastSetupPassword;     // the password of the last initialization request sent
    QString m_acceptedSetupPassword; // empty until an initialization was accepted in this run
    bool m_silentLogin = false;      // the next login reply answers a renewal
    bool m_silentSetup = false;      // the next setup replies answer a renewal
};
