#pragma once

#include "clientcontext.h"
#include "mainwindow.h"
#include "scripteddialogs.h"

#include <QTemporaryDir>

#include <memory>

// A run directory with the installed settings file, a context with short waits and the window.
class ShellFixture
{
public:
    ShellFixture();

    QString settingsFile() const;
    QString setting(const QString &path) const;
    void setSetting(const QString &path, const QString &text);
    // Replaces the settings file by the installed one with `pattern` (a regular expression) removed.
    void removeFromSettings(const QString &pattern);

    // Builds context and window (again), then runs the start-up steps.
    MainWindow &start();

    template <typename Widget> Widget *find(const QString &name) const { return window->findChild<Widget *>(name); }

    QTemporaryDir directory;
    ScriptedDialogs dialogs;
    std::unique_ptr<ClientContext> context;
    std::unique_ptr<MainWindow> window;
};
