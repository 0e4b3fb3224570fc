#pragma once

#include <QWidget>

#include <optional>

class ClientContext;
class NameListGroup;
class QPushButton;
class QTableView;
class RosterEditGroup;
class RosterTableModel;

// The page "人员名单": the roster of a semester, read from the server, with the group in which
// the person who sets the system up adds, changes and deletes entries.
class RosterPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RosterPage)

public:
    explicit RosterPage(ClientContext &context, QWidget *parent = nullptr);

    void readRoster();
    void showRosterReply(const QByteArray &reply);
    void showRosterRow();
    void addRosterEntry();
    void modifyRosterEntry();
    void deleteRosterEntry();
    // The table as shown, to an .xlsx the import reads again.
    void exportRoster();
    void fillWorkCategories(const QByteArray &reply);
    void clearTable();
    void clearNameBox();

    QTableView *const 超级列表框_名单全表;
    RosterEditGroup *const 分组框_添加修改_名单;
    QPushButton *const 按钮_读取名单全表;
    QPushButton *const 按钮_删除信息_异步;
    QPushButton *const 按钮_添加信息_异步;
    QPushButton *const 按钮_修改信息_异步;
    QPushButton *const 按钮_导出名单;
    NameListGroup *const 分组框_人员名单;

Q_SIGNALS:
    void rosterReadSent();   // 透明标签_个人获奖统计 is emptied
    void nameBoxesToClear(); // after a read, and after a write once its pause is over
    void rosterWritten();    // an entry was added, changed or deleted

private:
    void layOut();
    void connectRouter();
    // Shows why a typed name cannot be entered; true when it was refused.
    bool refuseName(const QString &typed);
    // The key of the current line, or nothing (with the notice) when no line is current.
    std::optional<QString> currentKey(const QString &noticeWithoutLine);
    void requestRoster();
    // After a write: a fresh read, the notice and the pause.
    void finishSend(QPushButton *button, const QString &notice);

    ClientContext &m_context;
    RosterTableModel *const m_model;
};
