/*
 * Takes the lock as an exclusive one-byte LockFileEx range on a handle the object keeps open;
 * closing the handle, or the process ending, releases it. tryLock opens or creates the file
 * read-write, falls back to a read-only open of an existing file when access is denied, and writes
 * the holder text only through a writable handle.
 */
#include "filelock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

// Windows' byte-range locks keep others from reading the bytes they cover: the lock sits far past
// the holder's text, which stays readable.
constexpr DWORD LockedOffset = 0x40000000;

QString lastError()
{
    return qt_error_string(int(GetLastError()));
}

void writeHolder(HANDLE file)
{
    const QByteArray text = QByteArray::number(qint64(GetCurrentProcessId())) + "\r\n" +
                            QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + "\r\n";
    DWORD written = 0;
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER && SetEndOfFile(file))
        WriteFile(file, text.constData(), DWORD(text.size()), &written, nullptr);
}

} // namespace

FileLock::Result FileLock::tryLock()
{
    if (isLocked())
        return Result::Locked;
    const std::wstring native = QDir::toNativeSeparators(m_path).toStdWString();
    // Sharing every access lets other processes open the file to read the holder or to try the
    // lock themselves.
    constexpr DWORD Share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // A reparse point is opened as itself, never followed.
    constexpr DWORD Flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    bool writable = true;
    HANDLE file =
        CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE, Share, nullptr, OPEN_ALWAYS, Flags, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
        writable = false;
        // The read-only retry never creates the file; a missing one fails here with its own error.
        file = CreateFileW(native.c_str(), GENERIC_READ, Share, nullptr, OPEN_EXISTING, Flags, nullptr);
    }
    if (file == INVALID_HANDLE_VALUE) {
        m_error = u"%1：%2"_s.arg(m_path, lastError());
        return Result::Unavailable;
    }
    OVERLAPPED at = {};
    at.Offset = LockedOffset;
    // LOCKFILE_FAIL_IMMEDIATELY turns a range held elsewhere into ERROR_LOCK_VIOLATION at once;
    // other errors become Unavailable.
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const bool held = GetLastError() == ERROR_LOCK_VIOLATION;
        m_error = held ? QString() : u"%1：%2"_s.arg(m_path, lastError());
        CloseHandle(file);
        return held ? Result::HeldElsewhere : Result::Unavailable;
    }
    if (writable)
        writeHolder(file);
    // INVALID_HANDLE_VALUE, which equals NoHandle, was refused above, so a kept handle always
    // reads as locked.
    m_handle = reinterpret_cast<qintptr>(file);
    m_error.clear();
    return Result::Locked;
}

void FileLock::unlock()
{
    if (!isLocked())
        return;
    CloseHandle(reinterpret_cast<HANDLE>(m_handle)); // ends the lock
    m_handle = NoHandle;
}
