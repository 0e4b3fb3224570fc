#pragma once

#include "clientsettings.h"
#include "passwordstore.h"

#include <QObject>
#include <QString>

// What the desk remembers of a login: the name in the settings file, the password in the
// credential store. At start-up a password that older versions kept in the file in clear moves
// into the store and leaves the file.
class LoginMemory final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginMemory)

public:
    explicit LoginMemory(const QString &settingsFile, QObject *parent = nullptr);

    // The remembered name, and a password still kept in clear, at once; a password in the store
    // follows through passwordRestored.
    clientsettings::RememberedLogin restore();
    // Each login: the name (or nothing) into the file, the password into the store or out of it.
    void remember(const QString &name, bool rememberName, const QString &password, bool rememberPassword);

Q_SIGNALS:
    void passwordRestored(const QString &password);
    void cannotRemember(const QString &text); // the store is not available: the password is not kept

private:
    void storeFailed(PasswordStore::Operation operation, const QString &reason);

    QString m_settingsFile;
    PasswordStore *m_store;
    bool m_passwordRemembered = false; // the store may hold a password of this desk
};
