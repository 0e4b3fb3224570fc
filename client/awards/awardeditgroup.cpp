/*
 * Builds the award edit group. The name and year boxes are read-only, the post and level choices
 * are combos, and the amount box takes only whole-number typing. Each level entry holds its amount
 * as item data, so choosing a level or refilling the combos writes that amount into the amount
 * box, where the user may still change it. showRow and clearAwardFields fill or reset the fields,
 * and input() returns the current values to the page.
 */
#include "awardeditgroup.h"

#include "amountvalidator.h"
#include "awardreply.h"
#include "captionedgrid.h"
#include "combos.h"
#include "widgetnames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// This is added to the width of the text "2017A" so that the whole code fits inside the year box.
constexpr int BoxPadding = 16; // an edit box's frame and margins around its text

}

AwardEditGroup::AwardEditGroup(QWidget *parent)
    : QGroupBox(u"教师基本信息录入、修改或删除（注：录入信息时，姓名从左边列表中选择）"_s, parent),
      编辑框_姓名_奖励(named<QLineEdit>(this, u"编辑框_姓名_奖励"_s)),
      组合框_职务_奖励(named<QComboBox>(this, u"组合框_职务_奖励"_s)),
      编辑框_奖励名称(named<QLineEdit>(this, u"编辑框_奖励名称"_s)),
      组合框_奖励等级(named<QComboBox>(this, u"组合框_奖励等级"_s)),
      编辑框_奖励金额(named<QLineEdit>(this, u"编辑框_奖励金额"_s)),
      编辑框_年度固定_奖励(named<QLineEdit>(this, u"编辑框_年度固定_奖励"_s))
{
    setObjectName(u"分组框_添加修改_名单1"_s);
    // The name and year are filled only from code: a picked teacher, the semester reply or a
    // selected row.
    for (QLineEdit *box : {编辑框_姓名_奖励, 编辑框_年度固定_奖励}) {
        box->setReadOnly(true);
        box->setEnabled(false);
    }
    编辑框_奖励金额->setValidator(awards::newAmountValidator(编辑框_奖励金额));
    for (QComboBox *combo : {组合框_职务_奖励, 组合框_奖励等级})
        fitToEntries(combo);

    // The choices take the room their entries need; the award name keeps room for a few words and
    // the year box for a whole semester code.
    编辑框_奖励名称->setMinimumWidth(编辑框_奖励名称->fontMetrics().horizontalAdvance(u"优秀教学设计比赛"_s));
    编辑框_年度固定_奖励->setMinimumWidth(编辑框_年度固定_奖励->fontMetrics().horizontalAdvance(u"2017A"_s) + BoxPadding);

    auto *layout = new QGridLayout(this);
    const QList<std::pair<QString, QWidget *>> fields{
        {u"姓名"_s, 编辑框_姓名_奖励},         {u"职务"_s, 组合框_职务_奖励},    {u"奖励名称"_s, 编辑框_奖励名称},
        {u"奖励等级"_s, 组合框_奖励等级}, {u"奖励金额"_s, 编辑框_奖励金额}, {u"年度"_s, 编辑框_年度固定_奖励}};
    // Two to a row, a column left after each for a unit.
    addCaptioned(layout, fields, 2, 3);
    layout->addWidget(new QLabel(u"元"_s, this), 2, 2);

    // activated fires only when the user picks an entry, so showRow selecting a row's level keeps
    // that row's own amount.
    connect(组合框_奖励等级, &QComboBox::activated, this, &AwardEditGroup::levelChosen);
}

void AwardEditGroup::fillWorkCategories(const roster::WorkCategories &categories)
{
    if (categories.rowCount == 0)
        return;
    refill(组合框_职务_奖励, categories.posts);
    组合框_奖励等级->clear();
    // Each level is added with its amount as item data, which levelChosen and showFirstLevelAmount
    // read back.
    for (const roster::AwardLevel &level : categories.levels)
        组合框_奖励等级->addItem(level.name, level.amount);
    selectFirstEntries();
    showFirstLevelAmount();
}

void AwardEditGroup::showRow(const QStringList &cells)
{
    using namespace awards;
    // cells.value gives an empty string for a missing index, so an empty list also clears every
    // text box.
    编辑框_姓名_奖励->setText(cells.value(NameColumn));
    selectText(组合框_职务_奖励, cells.value(PostColumn));
    编辑框_奖励名称->setText(cells.value(AwardNameColumn));
    selectText(组合框_奖励等级, cells.value(LevelColumn));
    if (cells.isEmpty())
        selectFirstEntries();
    编辑框_奖励金额->setText(cells.value(AmountColumn));
    编辑框_年度固定_奖励->setText(cells.value(SemesterColumn));
}

void AwardEditGroup::clearAwardFields()
{
    编辑框_奖励名称->clear();
    selectFirstEntries();
    showFirstLevelAmount();
}

void AwardEditGroup::selectFirstEntries()
{
    selectFirst(组合框_职务_奖励);
    selectFirst(组合框_奖励等级);
}

bool AwardEditGroup::hasLevel() const
{
    return 组合框_奖励等级->currentIndex() >= 0;
}

awards::AwardInput AwardEditGroup::input() const
{
    return {编辑框_姓名_奖励->text(), 组合框_职务_奖励->currentText(), 编辑框_奖励名称->text(),
            组合框_奖励等级->currentText(), 编辑框_奖励金额->text()};
}

void AwardEditGroup::levelChosen(int index)
{
    // toInt gives 0 for an entry with no data. Example: choosing a level stored with 500 puts
    // "500" in the box.
    编辑框_奖励金额->setText(QString::number(组合框_奖励等级->itemData(index).toInt()));
}

void AwardEditGroup::showFirstLevelAmount()
{
    // Entry 0 is read whatever the current index is, to match selectFirstEntries. An empty combo
    // gives an invalid item, so the box shows "0".
    编辑框_奖励金额->setText(QString::number(组合框_奖励等级->itemData(0).toInt()));
}
