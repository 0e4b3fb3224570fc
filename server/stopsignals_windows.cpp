#include "stopsignals.h"

#include <QMetaObject>

#include <atomic>

#include <windows.h>

namespace {

constexpr wchar_t WindowClass[] = L"TavreloStopSignals";
// Windows ends a process some five seconds after it was told its console closes.
constexpr DWORD LongestStop = 4500;

std::atomic<StopSignals *> current{nullptr};
// Set once the program has stopped in order; the console handler waits for it.
HANDLE stopped = CreateEventW(nullptr, TRUE, FALSE, nullptr);

void requestStop()
{
    if (StopSignals *stops = current.load())
        QMetaObject::invokeMethod(
            stops, [stops] { Q_EMIT stops->stopRequested(); }, Qt::QueuedConnection);
}

// Runs on a thread the system makes for it.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    if (current.load() == nullptr)
        return FALSE;
    requestStop();
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        WaitForSingleObject(stopped, LongestStop);
    return TRUE;
}

// A console program that shows windows is told of logging off and shutting down only through a
// top-level window, never through its console handler; taskkill without /F sends WM_CLOSE.
LRESULT CALLBACK onSessionMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    StopSignals *stops = current.load();
    switch (message) {
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wParam != FALSE && stops != nullptr)
            Q_EMIT stops->endingNow();
        return 0;
    case WM_CLOSE:
        if (stops != nullptr)
            Q_EMIT stops->stopRequested();
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

HWND makeSessionWindow()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &onSessionMessage;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = WindowClass;
    RegisterClassW(&windowClass); // fails harmlessly when a former instance registered it
    return CreateWindowExW(0, WindowClass, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, windowClass.hInstance,
                           nullptr);
}

} // namespace

StopSignals::StopSignals(QObject *parent) : QObject(parent)
{
    ResetEvent(stopped);
    current.store(this);
    SetConsoleCtrlHandler(&onConsoleEvent, TRUE);
    m_sessionWindow = makeSessionWindow();
}

StopSignals::~StopSignals()
{
    current.store(nullptr);
    if (m_sessionWindow != nullptr)
        DestroyWindow(static_cast<HWND>(m_sessionWindow));
    SetConsoleCtrlHandler(&onConsoleEvent, FALSE);
    SetEvent(stopped);
}
