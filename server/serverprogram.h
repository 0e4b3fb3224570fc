#pragma once

#include <QString>

#include <functional>
#include <memory>

class QCoreApplication;
class QObject;
class ServerCore;

// Both server programs: `server`, which shows the console window when a display is there, and
// `server-headless`, for services, which links no window system.
enum class ServerProgramKind { Windowed, Headless };

// What a window adds to a running server. The window is made over the core and goes before it.
struct ServerView
{
    std::unique_ptr<QObject> window;
    std::function<void(const QString &reason)> showStartFailure;
    std::function<void()> showServing;
};
using ServerViewMaker = std::function<ServerView(ServerCore &core)>;

// The command line and the start flow both programs share: --create-database and --fingerprint
// run once and return; otherwise the core waits for its database, serves until SIGTERM/SIGINT
// and keeps the start program running. makeView is empty when no window is shown. Returns the
// exit status.
int runServerProgram(QCoreApplication &app, ServerProgramKind kind, const ServerViewMaker &makeView);
