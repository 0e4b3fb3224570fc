#pragma once

#include "importvalues.h"

#include <QWidget>

#include <functional>

class ClientContext;
class PacedSequence;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class QUrl;
class RosterFileImport;

// The page "教师名单导入": writes out and opens the roster template, and enters the rows the user
// copied from it, one insert request per row. A blank 年度 or 录入者 is this semester and the
// initializer, and a row of another semester goes into this one unless the user keeps its own. A file can be read
// instead: its rows are shown with their problems, and 确定导入 then sends the rows left ticked. The rows go out paced
// by a timer the page owns, so a page or window that goes away mid-import sends nothing more.
class ImportPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImportPage)

public:
    // Opens a file with the program the desktop associates with its type; tests replace it.
    using FileOpener = std::function<bool(const QUrl &)>;

    // Waits in milliseconds; tests shorten them.
    struct Timings
    {
        int beforeOpening = 1500; // the written template settles before it is opened
        int betweenRows = 1000;   // one request per second
    };

    explicit ImportPage(ClientContext &context, QWidget *parent = nullptr);

    void openRosterTemplate();
    // The preview's ticked rows when a file is shown, else the clipboard's rows.
    void importRoster();
    void chooseImportFile();
    void clearPreview();

    // <run directory>/user/打开的模板文件.xls
    QString templatePath() const;
    void setFileOpener(FileOpener opener) { m_openFile = std::move(opener); }
    Timings &timings() { return m_timings; }

    QLabel *const 透明标签13;
    QPushButton *const 按钮_打开教师名单模板;
    QPushButton *const 按钮_导入文件;
    QPushButton *const 按钮_确定导入;
    QPushButton *const 按钮_清除预览;
    // Rows whose 年度 names another semester keep it; unticked, they go into this semester.
    QCheckBox *const 复选框_保留表中年度;
    QTableView *const 超级列表框_导入预览;
    QLabel *const 透明标签_导入进度;

Q_SIGNALS:
    // Every row was sent and the last pause is over: the roster page is shown.
    void importFinished();
    // A file was read: the roster page's table is filled again by the semester's roster.
    void rosterReadSent();
    // Rows were sent, from the clipboard or a file, and the last pause is over.
    void rosterWritten();

private:
    void layOut();
    void importClipboard();
    void importFile();
    void showPreviewState();
    void showProgress(qsizetype sent, qsizetype found, const QString &note = {});
    void fitProblemColumn();
    roster::OtherSemester otherSemesterChoice() const;
    void setRunning(bool running);

    ClientContext &m_context;
    FileOpener m_openFile;
    Timings m_timings;
    PacedSequence *const m_rows; // the rows still to send, one per betweenRows
    RosterFileImport *const m_file;
};
