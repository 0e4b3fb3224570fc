#pragma once

#include "passwordstore.h"

#include <QObject>
#include <QString>

// The initialization password a desk starts with. An installer may write it into the settings
// file; at the next start it moves into the credential store and leaves the file, as a remembered
// login password does. Where the store is not available it is kept nowhere: the user types it.
class SetupPasswordMemory final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetupPasswordMemory)

public:
    explicit SetupPasswordMemory(const QString &settingsFile, QObject *parent = nullptr);

    // A password still kept in clear, at once; one in the store follows through passwordRestored.
    QString restore();

Q_SIGNALS:
    void passwordRestored(const QString &password);

private:
    QString m_settingsFile;
    PasswordStore *m_store;
};
