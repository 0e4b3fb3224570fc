#pragma once

#include <QString>

#include <functional>

class QWidget;

// What the console asks of the desktop: opening a file with its associated program and showing
// a warning. Tests replace both.
struct ConsoleDesktop
{
    std::function<bool(const QString &path)> openFile;
    std::function<void(QWidget *parent, const QString &text)> warn;

    static ConsoleDesktop system();
};
