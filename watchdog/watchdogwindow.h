#pragma once

#include <QStringList>
#include <QWidget>

class ProgramWatch;

// The start program's window: small, without caption text, shown minimized; it only carries
// the timer that keeps the server running.
class WatchdogWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatchdogWindow)

public:
    WatchdogWindow(const QString &programDirectory, const QStringList &serverArguments, QWidget *parent = nullptr);

    ProgramWatch *时钟1 = nullptr;
};
