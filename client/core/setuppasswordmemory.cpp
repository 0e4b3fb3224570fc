#include "setuppasswordmemory.h"

#include "clientsettings.h"

SetupPasswordMemory::SetupPasswordMemory(const QString &settingsFile, QObject *parent)
    : QObject(parent), m_settingsFile(settingsFile),
      m_store(new PasswordStore(settingsFile, this, PasswordStore::Entry::SetupPassword))
{
    connect(m_store, &PasswordStore::passwordRead, this, [this](const QString &password) {
        if (!password.isEmpty())
            Q_EMIT passwordRestored(password);
    });
    // The clear copy goes once the store holds it, or when the store cannot take it.
    connect(m_store, &PasswordStore::written, this,
            [this] { clientsettings::forgetClearSetupPassword(m_settingsFile, true); });
    connect(m_store, &PasswordStore::failed, this, [this](PasswordStore::Operation operation) {
        if (operation == PasswordStore::Operation::Write)
            clientsettings::forgetClearSetupPassword(m_settingsFile, false);
    });
}

QString SetupPasswordMemory::restore()
{
    const clientsettings::SetupPassword setup = clientsettings::readSetupPassword(m_settingsFile);
    if (!setup.clearPassword.isEmpty())
        m_store->write(setup.clearPassword);
    else if (setup.inStore)
        m_store->read(); // only then: a desk without one never wakes the store
    return setup.clearPassword;
}
