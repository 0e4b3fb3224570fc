/*
 * Builds the side area of the award page and turns user choices into calls on the session's award
 * search, emitting a signal after each so the page can react. The constructor creates every child
 * widget through `named` in the member initialisers. It then lays them out, wires the controls,
 * subscribes to the search and the reply router, and starts hidden. The semester combo, the year
 * combo and 全部学年 exclude each other because the code clears the others, and the teacher list and
 * 全部教师 work the same way. fillSearchSemesters and fillTeacherList refill the controls when new
 * data arrives.
 */
#include "searchpanel.h"

#include "awardsearch.h"
#include "clientcontext.h"
#include "replyrouter.h"
#include "rosterreplies.h"
#include "semesterchoices.h"
#include "widgetnames.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A group box named for lookup, with its caption set.
QGroupBox *group(QWidget *parent, const QString &name, const QString &caption)
{
    auto *box = named<QGroupBox>(parent, name);
    box->setTitle(caption);
    return box;
}

} // namespace

// Members are initialised in declaration order, and each group box comes before the widgets
// parented to it. Reordering the members would hand a widget a parent not yet built.
SearchPanel::SearchPanel(ClientContext &context, QWidget *parent)
    : QWidget(parent), 分组框_搜索条件(group(this, u"分组框_搜索条件"_s, u"搜索条件"_s)),
      分组框1(group(分组框_搜索条件, u"分组框1"_s, u"按年度"_s)),
      组合框_年度学期选择_搜索(named<QComboBox>(分组框1, u"组合框_年度学期选择_搜索"_s)),
      组合框_年度一年选择_搜索(named<QComboBox>(分组框1, u"组合框_年度一年选择_搜索"_s)),
      单选框_全部学年(named<QRadioButton>(分组框1, u"单选框_全部学年"_s, u"全部学年"_s)),
      分组框3(group(分组框_搜索条件, u"分组框3"_s, u"按姓名"_s)),
      单选框_全部教师(named<QRadioButton>(分组框3, u"单选框_全部教师"_s, u"全部教师"_s)),
      列表框_教师姓名选择(named<QListWidget>(分组框3, u"列表框_教师姓名选择"_s)),
      分组框2(group(分组框_搜索条件, u"分组框2"_s, u"按录入者"_s)),
      单选框_所有录入者(named<QRadioButton>(分组框2, u"单选框_所有录入者"_s, u"全部录入者"_s)),
      单选框_负责录入者(named<QRadioButton>(分组框2, u"单选框_负责录入者"_s, u"责任录入者"_s)),
      分组框_排序条件(group(this, u"分组框_排序条件"_s, u"排序条件"_s)),
      单选框_排序姓名(named<QRadioButton>(分组框_排序条件, u"单选框_排序姓名"_s, u"姓名"_s)),
      单选框_排序年度(named<QRadioButton>(分组框_排序条件, u"单选框_排序年度"_s, u"年度"_s)),
      单选框_排序奖励等级(named<QRadioButton>(分组框_排序条件, u"单选框_排序奖励等级"_s, u"奖励等级"_s)),
      单选框_排序id(named<QRadioButton>(分组框_排序条件, u"单选框_排序id"_s, u"不排序"_s)), m_context(context)
{
    // Each of these stands alone in its group and is switched off by the program when the user
    // chooses something else there; an exclusive button could not be switched off.
    单选框_全部学年->setAutoExclusive(false);
    单选框_全部教师->setAutoExclusive(false);
    buildLayout();
    connectControls();
    connectSearch();
    hide();
}

void SearchPanel::buildLayout()
{
    // 分组框1 holds the semester and year combos and 全部学年.
    auto *years = new QFormLayout(分组框1);
    years->addRow(u"学期"_s, 组合框_年度学期选择_搜索);
    years->addRow(u"学年"_s, 组合框_年度一年选择_搜索);
    years->addRow(单选框_全部学年);

    auto *names = new QVBoxLayout(分组框3);
    names->addWidget(单选框_全部教师);
    names->addWidget(new QLabel(u"单个教师"_s, 分组框3));
    // Stretch 1 gives the name list the spare height, just as 分组框3 takes it in the search group.
    names->addWidget(列表框_教师姓名选择, 1);

    auto *authors = new QVBoxLayout(分组框2);
    authors->addWidget(单选框_所有录入者);
    authors->addWidget(单选框_负责录入者);

    auto *search = new QVBoxLayout(分组框_搜索条件);
    search->addWidget(分组框1);
    search->addWidget(分组框3, 1);
    search->addWidget(分组框2);

    // Two to a row, in reading order: in one column the side area would outgrow the default window.
    auto *sort = new QGridLayout(分组框_排序条件);
    const QList<QRadioButton *> sorts{单选框_排序姓名, 单选框_排序年度, 单选框_排序奖励等级, 单选框_排序id};
    for (int i = 0; i < sorts.size(); ++i)
        sort->addWidget(sorts[i], i / 2, i % 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(分组框_搜索条件, 1);
    layout->addWidget(分组框_排序条件);
}

void SearchPanel::connectControls()
{
    // activated fires only on user choices, so the setCurrentIndex(-1) calls made in code do not
    // reach the search.
    connect(组合框_年度学期选择_搜索, &QComboBox::activated, this, &SearchPanel::chooseSemester);
    connect(组合框_年度一年选择_搜索, &QComboBox::activated, this, &SearchPanel::chooseYear);
    // clicked fires only on user clicks, not on setChecked, so refilling the buttons calls nothing
    // here.
    connect(单选框_全部学年, &QRadioButton::clicked, this, &SearchPanel::allSemesters);
    // Covers keyboard moves as well. A cleared list gives -1, which pickTeacher ignores.
    connect(列表框_教师姓名选择, &QListWidget::currentRowChanged, this, &SearchPanel::pickTeacher);
    // Every add empties the name box, so a click on the teacher already picked picks again.
    connect(列表框_教师姓名选择, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { pickTeacher(列表框_教师姓名选择->row(item)); });
    // resetTeacherChoice emits teacherChoiceReset first, and allTeachersChosen then marks the
    // reset as the user's doing.
    connect(单选框_全部教师, &QRadioButton::clicked, this, [this] {
        resetTeacherChoice();
        Q_EMIT allTeachersChosen();
    });
    connect(单选框_所有录入者, &QRadioButton::clicked, this, [this] { chooseAuthors(false); });
    connect(单选框_负责录入者, &QRadioButton::clicked, this, [this] { chooseAuthors(true); });
    // `key = key` copies the structured binding, which cannot be captured by name before C++20.
    for (const auto &[button, key] : sortButtons())
        connect(button, &QRadioButton::clicked, this, [this, key = key] { chooseSort(key); });
}

// connectControls and fillSearchSemesters both walk this list, so each sort button must appear
// here.
QList<std::pair<QRadioButton *, awards::SortKey>> SearchPanel::sortButtons() const
{
    using awards::SortKey;
    return {{单选框_排序姓名, SortKey::Name},
            {单选框_排序年度, SortKey::Semester},
            {单选框_排序奖励等级, SortKey::Level},
            {单选框_排序id, SortKey::Id}};
}

void SearchPanel::connectSearch()
{
    connect(&m_context.session().search(), &AwardSearch::semestersRefilled, this, &SearchPanel::fillSearchSemesters);
    connect(&m_context.session().router(), &ReplyRouter::nameListArrived, this, &SearchPanel::fillTeacherList);
}

// setChecked does not emit clicked, so no authorsChosen signal follows.
void SearchPanel::showOwnRecords()
{
    单选框_负责录入者->setChecked(true);
    m_context.session().search().showOwnRecords(m_context.session().state().全_当前用户);
}

void SearchPanel::chooseSemester(int index)
{
    m_context.session().search().chooseSemester(组合框_年度学期选择_搜索->itemText(index));
    // The blank year combo and 全部学年 off show that the semester now filters.
    组合框_年度一年选择_搜索->setCurrentIndex(-1);
    单选框_全部学年->setChecked(false);
}

void SearchPanel::chooseYear(int index)
{
    m_context.session().search().chooseYear(组合框_年度一年选择_搜索->itemText(index));
    组合框_年度学期选择_搜索->setCurrentIndex(-1);
    单选框_全部学年->setChecked(false);
}

void SearchPanel::allSemesters()
{
    单选框_全部学年->setChecked(true); // a click never switches it off
    m_context.session().search().chooseAllSemesters();
    组合框_年度学期选择_搜索->setCurrentIndex(-1);
    组合框_年度一年选择_搜索->setCurrentIndex(-1);
}

void SearchPanel::pickTeacher(int row)
{
    // -1 means there is no current row, so nothing is picked.
    if (row < 0)
        return;
    const QString name = 列表框_教师姓名选择->item(row)->text();
    m_context.session().search().pickTeacher(name);
    单选框_全部教师->setChecked(false);
    Q_EMIT teacherPicked(name);
}

void SearchPanel::resetTeacherChoice()
{
    单选框_全部教师->setChecked(true); // a click never switches it off
    m_context.session().search().chooseAllTeachers();
    {
        // Blocks the list so clearing the current row never reaches pickTeacher.
        // teacherChoiceReset is emitted once, after the block ends.
        const QSignalBlocker quiet(列表框_教师姓名选择);
        列表框_教师姓名选择->setCurrentRow(-1);
        列表框_教师姓名选择->clearSelection();
    }
    Q_EMIT teacherChoiceReset();
}

void SearchPanel::chooseAuthors(bool own)
{
    // Filters to the current user, as showOwnRecords does, but also announces the choice.
    if (own)
        m_context.session().search().showOwnRecords(m_context.session().state().全_当前用户);
    else
        m_context.session().search().showAllAuthors();
    Q_EMIT authorsChosen(own);
}

void SearchPanel::chooseSort(awards::SortKey key)
{
    m_context.session().search().sortBy(key);
    Q_EMIT sortChosen();
}

void SearchPanel::fillSearchSemesters()
{
    // Both combo lists are built from the current semester.
    const QString current = m_context.session().state().currentSemester;
    组合框_年度学期选择_搜索->clear();
    组合框_年度学期选择_搜索->addItems(searchSemesterCodes(current));
    组合框_年度一年选择_搜索->clear();
    组合框_年度一年选择_搜索->addItems(searchYears(current));
    组合框_年度一年选择_搜索->setCurrentIndex(-1); // the semester filter applies, not a year
    // searchSemester already holds the current semester; the combo nevertheless shows its first entry.
    组合框_年度学期选择_搜索->setCurrentIndex(组合框_年度学期选择_搜索->count() > 0 ? 0 : -1);
    // Only the buttons change here: 全部教师 and 责任录入者 go on and 全部学年 goes off. As 所有录入者 shares a
    // group with 责任录入者, it goes off with it. No search call is made.
    for (QRadioButton *on : {单选框_全部教师, 单选框_负责录入者})
        on->setChecked(true);
    单选框_全部学年->setChecked(false);
    // The order stays as chosen, and the buttons say which it is.
    const awards::SortKey sorted = m_context.session().search().sortKey();
    for (const auto &[button, key] : sortButtons())
        button->setChecked(key == sorted);
}

void SearchPanel::fillTeacherList(const QByteArray &reply)
{
    // Keeps the clear and refill from emitting currentRowChanged and picking a teacher.
    const QSignalBlocker quiet(列表框_教师姓名选择);
    列表框_教师姓名选择->clear();
    列表框_教师姓名选择->addItems(roster::parseNameList(reply));
}
