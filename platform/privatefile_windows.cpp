/*
 * Uses Windows security descriptors in place of mode bits. createPrivateFile builds a protected
 * access list that grants full access to the process's user alone and gives it to CreateFileW, so
 * the file is private from its creation. privateFileExposure reads the file's owner and access
 * list, collects every account other than the owner, SYSTEM and Administrators whose allow entry
 * grants a reading or changing right, and suggests an icacls command that removes them.
 */
#include "privatefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <memory>
#include <vector>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

using namespace Qt::StringLiterals;

namespace {

// Rights that let someone read the key or change it (or its access list).
constexpr ACCESS_MASK Exposing = FILE_READ_DATA | FILE_WRITE_DATA | FILE_APPEND_DATA | WRITE_DAC | WRITE_OWNER |
                                 DELETE | GENERIC_READ | GENERIC_WRITE | GENERIC_ALL | MAXIMUM_ALLOWED;

std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString();
}

QString lastError()
{
    return qt_error_string(int(GetLastError()));
}

// The user this process runs as, as the bytes of a SID.
std::vector<BYTE> processUser()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    // The first call only learns the buffer size; it is expected to fail, so its result is
    // ignored.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    std::vector<BYTE> sid;
    if (size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        const PSID user = reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid;
        // The SID is copied out because it points into the token buffer, which goes away on
        // return.
        sid.resize(GetLengthSid(user));
        CopySid(DWORD(sid.size()), sid.data(), user);
    }
    CloseHandle(token);
    return sid;
}

// "DOMAIN\name", "Everyone", or the SID's text when no name is known.
QString accountName(PSID sid)
{
    wchar_t name[256];
    wchar_t domain[256];
    DWORD nameSize = 256;
    DWORD domainSize = 256;
    SID_NAME_USE use;
    if (LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use)) {
        const QString account = QString::fromWCharArray(name);
        return domainSize == 0 ? account : QString::fromWCharArray(domain) + u'\\' + account;
    }
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text))
        return u"?"_s;
    // The '*' prefix marks a SID string, the form icacls accepts for an account without a name.
    const QString result = u"*"_s + QString::fromWCharArray(text);
    LocalFree(text);
    return result;
}

// Entries for the owner, SYSTEM and the Administrators group never count as exposure.
bool isTrusted(PSID sid, PSID owner)
{
    return (owner != nullptr && EqualSid(sid, owner)) || IsWellKnownSid(sid, WinLocalSystemSid) ||
           IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

} // namespace

QString createPrivateFile(const QString &path)
{
    std::vector<BYTE> user = processUser();
    if (user.empty())
        return u"无法创建 %1：不知道本进程的用户（%2）"_s.arg(path, lastError());
    const PSID sid = user.data();
    // Exact size of an ACL holding one allow entry: the entry's SidStart DWORD is replaced by the
    // whole SID.
    const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(sid);
    std::vector<BYTE> aclBytes(aclSize);
    const auto acl = reinterpret_cast<PACL>(aclBytes.data());
    SECURITY_DESCRIPTOR descriptor;
    // The owner alone, and nothing the folder would hand down: the list is protected.
    if (!InitializeAcl(acl, aclSize, ACL_REVISION) || !AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid) ||
        !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorOwner(&descriptor, sid, FALSE) ||
        !SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) ||
        !SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
        return u"无法创建 %1：%2"_s.arg(path, lastError());
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), &descriptor, FALSE};
    // Share mode 0 and CREATE_NEW: an existing name fails instead of being opened, and the handle
    // is closed at once, since only the file and its access list are wanted.
    const HANDLE file = CreateFileW(nativePath(path).c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return u"无法创建 %1：%2"_s.arg(path, lastError());
    CloseHandle(file);
    return {};
}

FileExposure privateFileExposure(const QString &path)
{
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(nativePath(path).c_str(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &dacl, nullptr,
                              &descriptor) != ERROR_SUCCESS)
        return {};
    // owner and dacl point into this descriptor, so it is freed only when the function returns.
    const std::unique_ptr<void, decltype(&LocalFree)> freed(descriptor, &LocalFree);
    // Without an owner, the suggested command names the %USERNAME% variable for the shell to
    // expand.
    const QString ownerName = owner ? accountName(owner) : u"%USERNAME%"_s;
    // /inheritance:r drops inherited entries and /grant:r replaces the owner's entries with full
    // control; the remedy below adds /remove for each exposing account.
    const QString grantOwner = u"icacls %1 /inheritance:r /grant:r %2"_s.arg(quoted(file), quoted(ownerName + u":F"_s));
    // A null DACL grants everyone full access, unlike an empty one, which grants nothing.
    if (dacl == nullptr)
        return {u"没有访问控制列表，任何人都能读取或改动"_s, file, grantOwner};
    QStringList others;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void *entry = nullptr;
        if (!GetAce(dacl, i, &entry))
            continue;
        const auto *header = static_cast<ACE_HEADER *>(entry);
        // Deny entries only take rights away, and inherit-only entries apply to children, not to
        // this file.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE) != 0)
            continue;
        const auto *allowed = static_cast<ACCESS_ALLOWED_ACE *>(entry);
        const PSID sid = const_cast<DWORD *>(&allowed->SidStart);
        // Any one exposing bit counts: an entry granting only FILE_READ_DATA still names its
        // account.
        if ((allowed->Mask & Exposing) == 0 || isTrusted(sid, owner))
            continue;
        const QString name = accountName(sid);
        // One account can have several entries; each name is listed once.
        if (!others.contains(name))
            others.append(name);
    }
    if (others.isEmpty())
        return {};
    QStringList removed;
    for (const QString &name : std::as_const(others))
        removed.append(quoted(name));
    // Foreign accounts A and B give "A、B" in the message and a remedy ending /remove "A" "B".
    return {u"的访问控制允许 %1 读取或改动"_s.arg(others.join(u"、"_s)), file,
            grantOwner + u" /remove "_s + removed.join(u' ')};
}

bool withdrawOthersAccess(const QString &)
{
    return false;
}
