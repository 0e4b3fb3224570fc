/*
 * Tests createPrivateFile and privateFileExposure. A key made by createPrivateFile must be empty,
 * openable by its owner, and reported as exposing nothing, and an existing file must never be
 * replaced. After the test loosens the file's access, the report must name who can reach it, and
 * its remedy must start with the matching command. On Windows, grant and holdsEntryFor change and
 * inspect the file's access list directly; elsewhere chmod sets the mode.
 */
#include "privatefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#if defined(Q_OS_WIN)
#include <windows.h>

#include <aclapi.h>
#else
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

#if defined(Q_OS_WIN)
// Adds an entry for a well-known account to the file's access list, as a careless copy or an
// administrator's click would.
bool grant(const QString &path, WELL_KNOWN_SID_TYPE account, DWORD rights)
{
    // SECURITY_MAX_SID_SIZE fits any SID, so the buffer never needs a second sizing call.
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof(sid);
    if (!CreateWellKnownSid(account, nullptr, sid, &sidSize))
        return false;
    const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
    PACL old = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The current list is read first so that the new entry is merged into it rather than replacing
    // it; old points into descriptor, which is why descriptor is freed only at the end.
    if (GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &old, nullptr,
                              &descriptor) != ERROR_SUCCESS)
        return false;
    EXPLICIT_ACCESSW access{};
    access.grfAccessPermissions = rights;
    access.grfAccessMode = GRANT_ACCESS;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid);
    PACL updated = nullptr;
    // SetEntriesInAclW builds a new list from old plus the one entry, and the && ensures it is
    // written back only when that build succeeded.
    const bool done = SetEntriesInAclW(1, &access, old, &updated) == ERROR_SUCCESS &&
                      SetNamedSecurityInfoW(const_cast<LPWSTR>(file.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                            nullptr, nullptr, updated, nullptr) == ERROR_SUCCESS;
    // Both buffers were allocated by the API calls and are freed with LocalFree whether or not the
    // write succeeded.
    LocalFree(updated);
    LocalFree(descriptor);
    return done;
}

// Whether the file's access list holds an entry for the account: Wine keeps only what a Unix
// mode can say (owner, group, everyone), so an entry for another group may not stay.
bool holdsEntryFor(const QString &path, WELL_KNOWN_SID_TYPE account)
{
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof(sid);
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!CreateWellKnownSid(account, nullptr, sid, &sidSize) ||
        GetNamedSecurityInfoW(QDir::toNativeSeparators(path).toStdWString().c_str(), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    bool held = false;
    // Stops at the first entry whose SID matches; a null acl means the file has no list, which
    // counts as holding no entry.
    for (DWORD i = 0; acl != nullptr && i < acl->AceCount && !held; ++i) {
        void *entry = nullptr;
        // Each entry is read as an allowed entry to reach its SID; an access-denied entry has
        // SidStart at the same offset.
        held = GetAce(acl, i, &entry) && EqualSid(&static_cast<ACCESS_ALLOWED_ACE *>(entry)->SidStart, sid);
    }
    // acl points into descriptor, so only descriptor is freed.
    LocalFree(descriptor);
    return held;
}
#endif

} // namespace

// The server's key: owner-only from its first byte, and refused when others may read or change it.
class TestPrivateFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createdPrivate();
    void neverReplaces();
    void exposure_data();
    void exposure();

private:
    // One temporary folder serves every test, and each test uses its own file name in it.
    QTemporaryDir m_dir;
};

void TestPrivateFile::createdPrivate()
{
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(u"server.key"_s);
#if defined(Q_OS_WIN)
    const QString error = createPrivateFile(path);
#else
    // Whatever the umask lets through or takes away, the file is the owner's, readable and writable.
    const mode_t before = ::umask(0);
    const QString error = createPrivateFile(path);
    ::umask(before);
#endif
    // QVERIFY2 prints the returned message when creation fails.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(QFile::exists(path));
    // A newly made key is empty; writing the key into it is left to the caller.
    QCOMPARE(QFileInfo(path).size(), 0);
    const FileExposure exposure = privateFileExposure(path);
    // An empty what means the check found nobody else able to reach the file.
    QVERIFY2(exposure.what.isEmpty(), qPrintable(exposure.what));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
}

void TestPrivateFile::neverReplaces()
{
    const QString path = m_dir.filePath(u"kept.key"_s);
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.write("old key");
    kept.close();
    const QString error = createPrivateFile(path);
    // A refusal must come back as a message naming the path, and the old contents must survive
    // untouched.
    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), "old key"_ba);
}

void TestPrivateFile::exposure_data()
{
#if defined(Q_OS_WIN)
    QTest::addColumn<int>("account");
    QTest::addColumn<int>("rights");
    QTest::addColumn<QString>("named"); // how the message names who may get at the key
    // -1 marks the row where no entry is granted, so the file stays as it was made.
    QTest::newRow("nobody else") << -1 << 0 << QString();
    QTest::newRow("Everyone may read") << int(WinWorldSid) << int(FILE_GENERIC_READ) << u"Everyone"_s;
    QTest::newRow("Users may write") << int(WinBuiltinUsersSid) << int(FILE_WRITE_DATA) << u"Users"_s;
    // Seeing attributes only does not count as exposure; like the system and administrators rows,
    // this row expects no name.
    QTest::newRow("Everyone may only see its attributes") << int(WinWorldSid) << int(FILE_READ_ATTRIBUTES) << QString();
    QTest::newRow("the system may read") << int(WinLocalSystemSid) << int(FILE_GENERIC_READ) << QString();
    QTest::newRow("administrators may read") << int(WinBuiltinAdministratorsSid) << int(FILE_GENERIC_READ) << QString();
#else
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("named");
    // Owner-only modes, whether read-write or read-only, count as private.
    QTest::newRow("0600") << 0600 << QString();
    QTest::newRow("0400") << 0400 << QString();
    QTest::newRow("0644, readable by all") << 0644 << u"0644"_s;
    QTest::newRow("0640, readable by the group") << 0640 << u"0640"_s;
    QTest::newRow("0602, writable by others") << 0602 << u"0602"_s;
    // Even a group execute bit is reported, so any bit outside the owner's counts.
    QTest::newRow("0610, the group may run it") << 0610 << u"0610"_s;
#endif
}

// Made private, then opened up; the check names what it found and the command that mends it.
void TestPrivateFile::exposure()
{
    QFETCH(QString, named);
    // Each row gets its own key file named after its tag with commas turned into underscores, so
    // "0644, readable by all" becomes "0644_ readable by all.key".
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u',', u'_') + u".key"_s);
    QVERIFY(createPrivateFile(path).isEmpty());
#if defined(Q_OS_WIN)
    QFETCH(int, account);
    QFETCH(int, rights);
    if (account >= 0) {
        // Account and rights travel through the data table as int and are cast back to the Windows
        // types here.
        QVERIFY(grant(path, WELL_KNOWN_SID_TYPE(account), DWORD(rights)));
        // If the file system drops the entry, the row can test nothing and skips.
        if (!holdsEntryFor(path, WELL_KNOWN_SID_TYPE(account)))
            QSKIP("this file system keeps no entry for that account");
    }
    // Only the start of the remedy is compared, so whatever follows /grant:r may vary.
    const QString remedy = u"icacls \"%1\" /inheritance:r /grant:r"_s.arg(QDir::toNativeSeparators(path));
#else
    QFETCH(int, mode);
    // chmod sets the mode exactly, with no umask applied, so the check sees the row's own mode.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    const QString remedy = u"chmod 600 "_s + path;
#endif
    const FileExposure exposure = privateFileExposure(path);
    // Rows with no name expect the file to count as private; the remedy is not looked at for them.
    if (named.isEmpty()) {
        QVERIFY2(exposure.what.isEmpty(), qPrintable(exposure.what));
        return;
    }
    QVERIFY2(exposure.what.contains(named), qPrintable(exposure.what));
    QVERIFY2(exposure.remedy.startsWith(remedy), qPrintable(exposure.remedy));
}

QTEST_GUILESS_MAIN(TestPrivateFile)
#include "tst_privatefile.moc"
