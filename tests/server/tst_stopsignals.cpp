/*
 * Checks that StopSignals turns each way the system asks a process to stop into exactly one
 * stopRequested signal: SIGTERM and SIGINT raised in the process, and on Windows a console
 * Ctrl+Break or a WM_CLOSE posted to the hidden window the object makes on the constructing
 * thread. On Windows it also checks that WM_ENDSESSION emits endingNow before SendMessageW
 * returns, while WM_QUERYENDSESSION only agrees to the logoff. Each test builds its own
 * StopSignals, so the window and handlers last only for that test.
 */
#include "stopsignals.h"

#include <QSignalSpy>
#include <QTest>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <csignal>
#endif

using namespace Qt::StringLiterals;

namespace {

#if defined(Q_OS_WIN)
// The hidden window this thread made to hear of the session's end.
HWND sessionWindow()
{
    HWND found = nullptr;
    // Only the calling thread's top-level windows are enumerated, and one is chosen by its class
    // name; returning FALSE stops at the first match, and with none the result stays nullptr.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM result) -> BOOL {
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (std::wstring_view(name) != L"TavreloStopSignals")
                return TRUE;
            *reinterpret_cast<HWND *>(result) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}
#endif

} // namespace

// The ways the system asks a server to stop all end in an orderly stop.
class TestStopSignals final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void askedToStop_data();
    void askedToStop();
#if defined(Q_OS_WIN)
    void sessionEndStopsAtOnce();
#endif
};

void TestStopSignals::askedToStop_data()
{
    QTest::addColumn<int>("request");
#if defined(Q_OS_WIN)
    QTest::newRow("Ctrl+Break") << int(CTRL_BREAK_EVENT);
    QTest::newRow("WM_CLOSE (taskkill)") << int(WM_CLOSE);
#else
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
#endif
}

void TestStopSignals::askedToStop()
{
    QFETCH(int, request);
    StopSignals stops;
    QSignalSpy stop(&stops, &StopSignals::stopRequested);
#if defined(Q_OS_WIN)
    if (request == WM_CLOSE) {
        QVERIFY(sessionWindow() != nullptr);
        PostMessageW(sessionWindow(), WM_CLOSE, 0, 0);
    } else if (!GenerateConsoleCtrlEvent(DWORD(request), 0)) {
        QSKIP("no console to send Ctrl+Break to");
    }
#else
    QCOMPARE(std::raise(request), 0);
#endif
    // QSignalSpy::wait() counts only emissions made during the wait, so this also requires
    // stopRequested to arrive later through the event loop, not inside raise() or the post.
    QVERIFY(stop.wait());
    QCOMPARE(stop.size(), 1);
}

#if defined(Q_OS_WIN)
// Once WM_ENDSESSION returns the process may be gone: the receiver stops the server within it.
void TestStopSignals::sessionEndStopsAtOnce()
{
    StopSignals stops;
    QSignalSpy ending(&stops, &StopSignals::endingNow);
    HWND window = sessionWindow();
    QVERIFY(window != nullptr);
    QCOMPARE(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), LRESULT(TRUE));
    QCOMPARE(ending.size(), 0);
    // SendMessageW runs the window procedure before it returns, so the count below shows endingNow
    // was emitted while WM_ENDSESSION was being handled.
    SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    QCOMPARE(ending.size(), 1);
}
#endif

QTEST_GUILESS_MAIN(TestStopSignals)
#include "tst_stopsignals.moc"
