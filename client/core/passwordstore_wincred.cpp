// Windows' own credential store (the user's generic credentials) holds the password.
#include "passwordstore.h"

#include <QMetaObject>

#include <windows.h>
#include <wincred.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Read, write and remove all derive the credential's name the same way, the key behind a fixed
// prefix, so they address one generic credential per key.
std::wstring targetName(const QString &key)
{
    return (u"Tavrelo/"_s + key).toStdWString();
}

// Windows allocates and fills the system text for the error code; when that yields nothing (length
// 0), a fallback text carrying the bare code is used instead.
QString systemMessage(DWORD code)
{
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // System messages end in a line break, which trimmed() removes before the text reaches the
    // user.
    QString message = length > 0 ? QString::fromWCharArray(text, int(length)).trimmed()
                                 : u"错误代码 %1"_s.arg(code);
    LocalFree(text);
    return message;
}

// The store answers at once, but callers expect the answer after they return, as from every
// other store.
void answerLater(PasswordStore *store, std::function<void()> answer)
{
    // Queued on the store's own thread, the answer runs only once control is back in the event
    // loop, and it is tied to the store as its context object.
    QMetaObject::invokeMethod(store, std::move(answer), Qt::QueuedConnection);
}

} // namespace

void PasswordStore::read()
{
    PCREDENTIALW credential = nullptr;
    // A missing entry is not a failure: it answers with an empty password, as an empty store does
    // with every other backend.
    if (!CredReadW(targetName(m_key).c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        const DWORD code = GetLastError();
        if (code == ERROR_NOT_FOUND)
            answerLater(this, [this] { Q_EMIT passwordRead({}); });
        else
            answerLater(this, [this, reason = systemMessage(code)] { Q_EMIT failed(Operation::Read, reason); });
        return;
    }
    // The blob holds the UTF-16 units that write() stored, without a terminator, so its byte size
    // halved is the length: a 6-character password is 12 bytes.
    const QString password = QString::fromUtf16(reinterpret_cast<const char16_t *>(credential->CredentialBlob),
                                                credential->CredentialBlobSize / sizeof(char16_t));
    // The system's copy of the password is zeroed before the buffer is freed.
    SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
    CredFree(credential);
    answerLater(this, [this, password] { Q_EMIT passwordRead(password); });
}

void PasswordStore::write(const QString &password)
{
    // CREDENTIALW takes non-const pointers, so the target and user strings live in locals that
    // outlive the CredWriteW call.
    std::wstring target = targetName(m_key);
    std::wstring user = u"Tavrelo"_s.toStdWString();
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.UserName = user.data();
    // Local-machine persistence keeps the credential for this user on this machine across logons.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    credential.CredentialBlobSize = DWORD(password.size() * sizeof(char16_t));
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<ushort *>(password.utf16()));
    if (CredWriteW(&credential, 0))
        answerLater(this, [this] { Q_EMIT written(); });
    else
        answerLater(this, [this, reason = systemMessage(GetLastError())] { Q_EMIT failed(Operation::Write, reason); });
}

void PasswordStore::remove()
{
    // Success is folded into ERROR_SUCCESS so one test covers it, and a missing entry counts as
    // removed.
    const DWORD code = CredDeleteW(targetName(m_key).c_str(), CRED_TYPE_GENERIC, 0) ? ERROR_SUCCESS : GetLastError();
    if (code == ERROR_SUCCESS || code == ERROR_NOT_FOUND)
        answerLater(this, [this] { Q_EMIT removed(); });
    else
        answerLater(this, [this, reason = systemMessage(code)] { Q_EMIT failed(Operation::Remove, reason); });
}
