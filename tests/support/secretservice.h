#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A Secret Service of the test's own: a private D-Bus session bus and a gnome-keyring-daemon whose
// keyring lives in a temporary folder, so no test ever touches the user's own keyring. From
// start() on, this process talks to that bus; both programs end with this object.
class SecretService
{
public:
    SecretService() = default;
    ~SecretService();
    SecretService(const SecretService &) = delete;
    SecretService &operator=(const SecretService &) = delete;

    // False, with the reason in errorString(), when it could not be started.
    bool start();
    // Ends the keyring but keeps the bus: from then on the store is not available.
    void stopKeyring();
    QString errorString() const { return m_error; }

private:
    bool fail(const QString &reason);

    QTemporaryDir m_home;
    QProcess m_bus;
    QProcess m_keyring;
    QString m_error;
};
