#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class ClientSession;

// Hands every event of the transport, one at a time and in arrival order, to the page that owns
// it, through this router's own signals. The semester greeting holds later events back for its two
// waits without blocking the window, and renews the rights of a new connection (the last login,
// the accepted initialization) silently.
class ReplyRouter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReplyRouter)

public:
    explicit ReplyRouter(ClientSession &context);

    void messageReceived(const QByteArray &reply);
    void connectionLost();

    void loginSent();
    void initializationSent(const QString &password);
    void setupPasswordChanged(const QString &password);

    // A reader that sent requests of its own sees every reply before the pages and returns true
    // for those it takes; they then reach no page. One reader at a time; an empty one removes it.
    using ReplyTaker = std::function<bool(const QByteArray &reply)>;
    void setReplyTaker(ReplyTaker taker) { m_replyTaker = std::move(taker); }

Q_SIGNALS:
    // Replies, for the page that owns them.
    void workCategoriesArrived(const QByteArray &reply);
    void nameListArrived(const QByteArray &reply);
    void noPostNamesChanged(); // ClientState::noPostNames answered, or forgotten with the semester
    void rosterArrived(const QByteArray &reply);
    void awardsArrived(const QByteArray &reply);
    void amountsArrived(const QByteArray &reply);
    void duplicateNameArrived();              // "本学期姓名重复了！": the roster page shows it
    void refusalArrived(const QString &text); // "操作被拒绝：…", already shown as a notice
    // "备份情况：…", the server's account of its copies, without those first words: the 初始化 page shows it.
    void backupStatusArrived(const QString &text);

    // Steps of the semester greeting.
    void semesterArrived(const QString &code); // the 年度固定 boxes take the code
    void workCategoriesWanted();               // requestWorkCategories
    void nameListWanted();                     // requestNameList

    void loginAccepted();                                                   // the login the user asked for
    void setupValuesArrived(const QString &password, const QString &name); // the two setup boxes
    void setupAccepted(); // 分组框_修改初化密码 and 分组框_修改奖励金额 shown
    void setupRefused();  // the password the user typed was wrong
    void setupLost();     // a new connection could not earn the setup rights back

private:
    struct Event
    {
        bool lost = false;
        QByteArray reply;
    };

    void enqueue(Event event);
    void drain();
    void route(const QByteArray &reply);
    void takeNoPostNames(const QByteArray &reply);
    void greet(const QByteArray &reply);
    void greetingStep();
    void renewRights();
    void login(const QByteArray &reply, bool success);
    void setup(const QByteArray &reply);
    void acceptSetup();

    ClientSession &m_context; // the session it routes for
    ReplyTaker m_replyTaker;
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
