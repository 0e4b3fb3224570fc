/*
 * Holds the fields of one roster entry in a captioned grid. The page fills the three choice combos
 * from a work-categories reply, shows a selected table line through showLine, and resets the
 * choices through selectFirstEntries. 权限 has fixed entries 无 and 有, while the other combos get
 * theirs only from the server.
 */
#include "rostereditgroup.h"

#include "captionedgrid.h"
#include "combos.h"
#include "widgetnames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

RosterEditGroup::RosterEditGroup(QWidget *parent)
    : QGroupBox(u"教师基本信息录入、修改或删除（注：录入信息时，密码空白，默认 姓名首字母）"_s, parent),
      编辑框_姓名(named<QLineEdit>(this, u"编辑框_姓名"_s)), 组合框_职务(named<QComboBox>(this, u"组合框_职务"_s)),
      组合框_学科组(named<QComboBox>(this, u"组合框_学科组"_s)), 组合框_兼任(named<QComboBox>(this, u"组合框_兼任"_s)),
      编辑框_年度固定(named<QLineEdit>(this, u"编辑框_年度固定"_s)),
      组合框_权限(named<QComboBox>(this, u"组合框_权限"_s)), 编辑框_密码(named<QLineEdit>(this, u"编辑框_密码"_s))
{
    setObjectName(u"分组框_添加修改_名单"_s);
    // 年度 is filled from the semester reply or from the selected line, never typed.
    编辑框_年度固定->setReadOnly(true);
    组合框_权限->addItems({u"无"_s, u"有"_s});
    组合框_权限->setToolTip(u"权限在添加信息时设定；修改信息不改变已存的权限"_s);
    编辑框_密码->setEchoMode(QLineEdit::Password);
    for (QComboBox *combo : {组合框_职务, 组合框_学科组, 组合框_兼任})
        fitToEntries(combo);

    auto *layout = new QGridLayout(this);
    const QList<std::pair<QString, QWidget *>> fields{{u"姓名"_s, 编辑框_姓名},     {u"职务"_s, 组合框_职务},
                                                      {u"学科组"_s, 组合框_学科组}, {u"兼任工作"_s, 组合框_兼任},
                                                      {u"年度"_s, 编辑框_年度固定}, {u"权限"_s, 组合框_权限},
                                                      {u"管理密码"_s, 编辑框_密码}};
    // Four fields go to a row, and each caption sits two columns after the one before it. The
    // seven fields make a row of four and a row of three, with captions in columns 0, 2, 4 and 6
    // and controls just right of each.
    addCaptioned(layout, fields, 4, 2);
}

void RosterEditGroup::fillWorkCategories(const roster::WorkCategories &categories)
{
    // With no complete row the combos keep their current entries instead of being emptied.
    if (categories.rowCount == 0)
        return;
    refill(组合框_职务, categories.posts);
    refill(组合框_学科组, categories.groups);
    refill(组合框_兼任, categories.duties);
}

void RosterEditGroup::showLine(const roster::RosterLine *line)
{
    using namespace roster::field;
    编辑框_密码->clear();
    if (!line) {
        编辑框_姓名->clear();
        编辑框_年度固定->clear();
        // 权限 is not in this list, so having no current line leaves the 权限 choice as it was.
        for (QComboBox *combo : {组合框_职务, 组合框_兼任, 组合框_学科组})
            selectFirst(combo);
        return;
    }
    编辑框_姓名->setText((*line)[Name]);
    selectText(组合框_职务, (*line)[Post]);
    selectText(组合框_学科组, (*line)[Group]);
    selectText(组合框_兼任, (*line)[Duty]);
    编辑框_年度固定->setText((*line)[Semester]);
    selectText(组合框_权限, (*line)[Right]);
}

void RosterEditGroup::selectFirstEntries()
{
    for (QComboBox *combo : {组合框_权限, 组合框_兼任, 组合框_职务, 组合框_学科组})
        selectFirst(combo);
}
