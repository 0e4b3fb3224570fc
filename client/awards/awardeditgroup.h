#pragma once

#include "awardrequests.h"
#include "rosterreplies.h"

#include <QGroupBox>

class QComboBox;
class QLineEdit;

// 分组框_添加修改_名单1: the award record being entered or changed.
class AwardEditGroup final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AwardEditGroup)

public:
    explicit AwardEditGroup(QWidget *parent = nullptr);

    // Rebuilds the post and level combos; a reply without a complete row changes nothing.
    void fillWorkCategories(const roster::WorkCategories &categories);
    // Shows the eight cells of a row; empty cells (no current row) put both combos on their first entry.
    void showRow(const QStringList &cells);
    // clearAwardFields: empty award name, first entries, the first level's amount. Name and year stay.
    void clearAwardFields();
    void selectFirstEntries();
    bool hasLevel() const;
    // The current values; the name as the box holds it.
    awards::AwardInput input() const;

    QLineEdit *const 编辑框_姓名_奖励;
    QComboBox *const 组合框_职务_奖励;
    QLineEdit *const 编辑框_奖励名称;
    QComboBox *const 组合框_奖励等级;
    QLineEdit *const 编辑框_奖励金额;
    QLineEdit *const 编辑框_年度固定_奖励;

private:
    void levelChosen(int index);
    void showFirstLevelAmount();
};
