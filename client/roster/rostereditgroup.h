#pragma once

#include "rosterreplies.h"

#include <QGroupBox>

class QComboBox;
class QLineEdit;

// 分组框_添加修改_名单: the values of the roster entry being entered or changed.
class RosterEditGroup final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RosterEditGroup)

public:
    explicit RosterEditGroup(QWidget *parent = nullptr);

    // Rebuilds the three choice combos; a reply without a complete row changes nothing.
    void fillWorkCategories(const roster::WorkCategories &categories);
    // Shows a selected line; nullptr (no current line) empties the texts. The password box is
    // always left empty: stored passwords are never shown.
    void showLine(const roster::RosterLine *line);
    void selectFirstEntries();

    QLineEdit *const 编辑框_姓名;
    QComboBox *const 组合框_职务;
    QComboBox *const 组合框_学科组;
    QComboBox *const 组合框_兼任;
    QLineEdit *const 编辑框_年度固定;
    QComboBox *const 组合框_权限;
    QLineEdit *const 编辑框_密码;
};
