#include "loginmemory.h"

#include "passwordstore.h"
#include "privatefile.h"

LoginMemory::LoginMemory(const QString &settingsFile, QObject *parent)
    : QObject(parent), m_settingsFile(settingsFile), m_store(new PasswordStore(settingsFile, this))
{
    connect(m_store, &PasswordStore::passwordRead, this, &LoginMemory::passwordRestored);
    // Only once the store holds it does a clear copy go; a later login may have changed the box since.
    connect(m_store, &PasswordStore::written, this,
            [this] { clientsettings::forgetClearPassword(m_settingsFile, m_passwordRemembered); });
    connect(m_store, &PasswordStore::failed, this, &LoginMemory::storeFailed);
}

clientsettings::RememberedLogin LoginMemory::restore()
{
    // Files of older versions, readable by all, held the password; what remains is still nobody else's.
    withdrawOthersAccess(m_settingsFile);
    const clientsettings::RememberedLogin login = clientsettings::readRememberedLogin(m_settingsFile);
    m_passwordRemembered = login.passwordRemembered || !login.clearPassword.isEmpty();
    if (!login.clearPassword.isEmpty())
        m_store->write(login.clearPassword);
    else if (login.passwordRemembered)
        m_store->read();
    return login;
}

void LoginMemory::remember(const QString &name, bool rememberName, const QString &password, bool rememberPassword)
{
    clientsettings::rememberLogin(m_settingsFile, name, rememberName, rememberPassword);
    if (rememberPassword)
        m_store->write(password);
    else if (m_passwordRemembered)
        m_store->remove();
    m_passwordRemembered = rememberPassword;
}

// A password that cannot be stored is not kept anywhere, not even in the file.
void LoginMemory::storeFailed(PasswordStore::Operation operation, const QString &reason)
{
    if (operation == PasswordStore::Operation::Remove) {
        m_passwordRemembered = true; // tried again at the next login without the box ticked
        return;
    }
    if (operation == PasswordStore::Operation::Write)
        clientsettings::forgetClearPassword(m_settingsFile, false);
    m_passwordRemembered = false;
    Q_EMIT cannotRemember(PasswordStore::unavailableText(reason));
}
