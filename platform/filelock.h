#pragma once

#include <QString>

// A lock the system ends together with the process holding it: a server killed with -9, or one
// whose process number came back in a container, never leaves a lock that looks held. Whoever
// made the file, any account that can open it for reading can take the lock once it is free.
// The file stays in place; it names the process that last held the lock, for messages only.
class FileLock final
{
public:
    enum class Result
    {
        Locked,
        HeldElsewhere,
        Unavailable // the file cannot be opened, or is not a plain file: errorString() says why
    };

    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    Result tryLock(); // Locked at once when already held here
    void unlock();
    bool isLocked() const { return m_handle != NoHandle; }

    // "进程 123，server" as written by the holder; empty when it wrote nothing.
    QString holder() const;
    QString errorString() const { return m_error; }

private:
    static constexpr qintptr NoHandle = -1;

    QString m_path;
    qintptr m_handle = NoHandle;
    QString m_error;
};
