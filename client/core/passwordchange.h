#pragma once

#include <QObject>
#include <QString>

class ClientSession;

// A logged-in user changes their own login password. The server answers a write only when it
// refuses it, and answers in the order of the requests, so a read of the name list sent right
// after the change tells: a refusal before its answer means not changed, its answer alone means
// changed.
class PasswordChange final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasswordChange)

public:
    explicit PasswordChange(ClientSession &session, QObject *parent = nullptr);

    // Checks the two typed passwords and sends the change; the reason when nothing was sent.
    QString start(const QString &password, const QString &repeated);
    bool running() const { return !m_password.isEmpty(); }

Q_SIGNALS:
    void changed(const QString &password); // loginPassword already holds it
    void failed(const QString &text);

private:
    void finish(bool accepted, const QString &text = {});

    ClientSession &m_session;
    QString m_password; // the new password while its answer is awaited
};
