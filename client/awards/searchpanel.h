#pragma once

#include "searchfragments.h"

#include <QList>
#include <QWidget>

#include <utility>

class ClientContext;
class QComboBox;
class QGroupBox;
class QListWidget;
class QRadioButton;

// The side area of the award page: the search conditions and the sort order. No control here
// sends anything; a choice goes to the award search and counts from the next "读取奖励表", and a
// new order is announced (sortChosen) so the rows shown can follow it at once.
class SearchPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchPanel)

public:
    explicit SearchPanel(ClientContext &context, QWidget *parent = nullptr);

    // 全部教师 on, no teacher picked.
    void resetTeacherChoice();
    // 责任录入者 on: the edit buttons may only ever act on the user's own records.
    void showOwnRecords();

    QGroupBox *const 分组框_搜索条件;
    QGroupBox *const 分组框1;
    QComboBox *const 组合框_年度学期选择_搜索;
    QComboBox *const 组合框_年度一年选择_搜索;
    QRadioButton *const 单选框_全部学年;
    QGroupBox *const 分组框3;
    QRadioButton *const 单选框_全部教师;
    QListWidget *const 列表框_教师姓名选择;
    QGroupBox *const 分组框2;
    QRadioButton *const 单选框_所有录入者;
    QRadioButton *const 单选框_负责录入者;
    QGroupBox *const 分组框_排序条件;
    QRadioButton *const 单选框_排序姓名;
    QRadioButton *const 单选框_排序年度;
    QRadioButton *const 单选框_排序奖励等级;
    QRadioButton *const 单选框_排序id;

Q_SIGNALS:
    void teacherPicked(const QString &name);
    void teacherChoiceReset();
    void allTeachersChosen(); // by the user, after the reset
    void authorsChosen(bool own);
    void sortChosen(); // the award search holds the new order

private:
    void buildLayout();
    void connectControls();
    void connectSearch();
    void chooseSemester(int index);
    void chooseYear(int index);
    void allSemesters();
    void pickTeacher(int row);
    void chooseAuthors(bool own);
    void chooseSort(awards::SortKey key);
    QList<std::pair<QRadioButton *, awards::SortKey>> sortButtons() const;
    void fillSearchSemesters();
    void fillTeacherList(const QByteArray &reply);

    ClientContext &m_context;
};
