#pragma once

#include <QObject>
#include <QString>

// The remembered login password, kept in the operating system's credential store (the Secret
// Service on Linux, the credential store on Windows) and never in the settings file. One entry
// per settings file and kind of password, so two run directories of one user keep their own. Every operation is
// asynchronous and answers with one signal; none waits.
class PasswordStore final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasswordStore)

public:
    enum class Operation
    {
        Read,
        Write,
        Remove
    };

    enum class Entry
    {
        LoginPassword,
        SetupPassword // the initialization password an installer gave the desk
    };

    explicit PasswordStore(const QString &settingsFile, QObject *parent = nullptr, Entry entry = Entry::LoginPassword);

    void read();                         // passwordRead, or failed
    void write(const QString &password); // written, or failed
    void remove();                       // removed (also when nothing was there), or failed

    // What the user is told when a password cannot be remembered.
    static QString unavailableText(const QString &reason);

Q_SIGNALS:
    void passwordRead(const QString &password); // "" when nothing is stored
    void written();
    void removed();
    void failed(PasswordStore::Operation operation, const QString &reason);

private:
    QString m_key;
};
