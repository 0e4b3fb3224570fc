#pragma once

#include <QDialog>

class QPlainTextEdit;

// The log viewer 日志: this month's log file, read whole when the viewer opens.
class LogViewer final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LogViewer)

public:
    explicit LogViewer(const QString &logFilePath, QWidget *parent = nullptr);

    QPlainTextEdit *编辑框1 = nullptr;
};
