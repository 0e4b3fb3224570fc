#pragma once

#include "clientcontext.h"
#include "mainwindow.h"
#include "scripteddialogs.h"
#include "testserver.h"

#include <QTemporaryDir>

#include <memory>

// What every client test starts from: a run directory holding the installed settings file, dialogs
// that answer as the test says, short waits, and on request a real server on 127.0.0.1. The
// settings point at port 1, where nothing listens, until a server is started.
class ClientFixture
{
public:
    ClientFixture();
    ~ClientFixture();
    ClientFixture(const ClientFixture &) = delete;
    ClientFixture &operator=(const ClientFixture &) = delete;

    QString runDirectory() const { return directory.path(); }
    QString settingsFile() const;
    QString setting(const QString &path) const;
    void setSetting(const QString &path, const QString &text);
    // Replaces the settings file by the installed one with `pattern` (a regular expression) removed.
    void removeFromSettings(const QString &pattern);
    // The same with `pattern` replaced by `replacement`.
    void replaceInSettings(const QString &pattern, const QString &replacement);

    // Every fixed wait of the client made short.
    static void shorten(ShellTimings &timings);

    // The test server, made on first use; it is stopped before the directory goes.
    TestServer &server();
    // Starts the server; false when it did not start.
    bool startServer();
    // Points the settings file at the server, for the next start-up connect.
    void useServer();
    // Connects a client's session to the server and logs in with the initialization password;
    // false when the greeting or the acceptance did not come.
    bool connectAndInitialize(ClientContext &context);

    // A context with short waits and the window over it, built (again) and started up; returns once
    // the start-up connect has ended.
    MainWindow &start();
    // The same, returning while the start-up connect is still under way.
    MainWindow &startConnecting();
    template <typename Widget> Widget *find(const QString &name) const { return window->findChild<Widget *>(name); }

    QTemporaryDir directory;
    ScriptedDialogs dialogs;
    std::unique_ptr<ClientContext> context;
    std::unique_ptr<MainWindow> window;

private:
    std::unique_ptr<TestServer> m_server;
};
