#pragma once

#include <QHash>
#include <QWidget>

#include <optional>

class AwardEditGroup;
class AwardTableModel;
class ClientContext;
class QLineEdit;
class QPushButton;
class QTableView;
class StatisticsGroup;

// The page "奖励列表": the award records the search selects, and adding, changing and deleting them.
class AwardPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AwardPage)

public:
    explicit AwardPage(ClientContext &context, QWidget *parent = nullptr);

    // Operations the search controls start.
    void clearTable();
    void setEditButtonsVisible(bool visible);
    void clearAwardFields();
    void clearStatisticsText();
    // A teacher picked in the list: fresh edit fields with that name, no statistics until the next read.
    void showPickedTeacher(const QString &name);
    void clearNameBox();
    // The search's order changed: rows on show are read again in it, the edit fields left as they are.
    void showInNewOrder();
    // The roster's posts arrived: the teacher in the name box gets theirs, if the roster has one.
    void showRosterPost(const QHash<QString, QString> &posts);

    const AwardTableModel &model() const { return *m_model; }

    QTableView *const 超级列表框_奖励全表;
    AwardEditGroup *const 分组框_添加修改_名单1;
    QPushButton *const 按钮_读取奖励全表;
    QPushButton *const 按钮_添加奖励_异步;
    QPushButton *const 按钮_修改奖励_异步;
    QPushButton *const 按钮_删除奖励_异步;
    QPushButton *const 按钮_导出表格;
    QPushButton *const 按钮_奖励汇总;
    StatisticsGroup *const 分组框4;

Q_SIGNALS:
    void nameBoxesToClear(); // after a read, and after a write once its pause is over
    void awardsWritten();    // an add, change or delete went to the server

private:
    QWidget *buildButtons();
    void connectRouter();
    void readAwards();
    void showAwardReply(const QByteArray &reply);
    void fillWorkCategories(const QByteArray &reply);
    void fillAwardFields();
    void addAward();
    void changeAward();
    void deleteAward();
    void exportTable();

    int currentRow() const;
    // A cell as a question may quote it.
    QString shownCell(int row, int column) const;
    // The name checks of add and change; false after a notice.
    bool nameAcceptable();
    bool awardNameAcceptable();
    bool amountAcceptable();
    // Shows the notice and puts the cursor into the box it is about; always false.
    bool refuseInput(QLineEdit *box, const QString &notice);
    void requestAwards();
    // Sends the write, then reads the table again; `action` names it in the notice. Nothing more
    // happens when the write cannot go: the session has said it was not saved.
    void sendWrite(const std::optional<QString> &request, QPushButton *button, const QString &action);

    ClientContext &m_context;
    AwardTableModel *const m_model;
};
