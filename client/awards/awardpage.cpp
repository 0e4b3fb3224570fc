#include "awardpage.h"

#include "awardeditgroup.h"
#include "awardreply.h"
#include "awardrequests.h"
#include "awardsearch.h"
#include "awardtablemodel.h"
#include "awardworkbook.h"
#include "buttonpause.h"
#include "clientcontext.h"
#include "combos.h"
#include "dialogs.h"
#include "keptroom.h"
#include "namecleaning.h"
#include "pinyin.h"
#include "protocol.h"
#include "replyrouter.h"
#include "rosterreplies.h"
#include "statisticsgroup.h"
#include "visibletext.h"
#include "wholenumbers.h"
#include "widgetnames.h"

#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype ShownCellLimit = 60; // a cell quoted in a question stays readable

}

AwardPage::AwardPage(ClientContext &context, QWidget *parent)
    : QWidget(parent), 超级列表框_奖励全表(named<QTableView>(this, u"超级列表框_奖励全表"_s)),
      分组框_添加修改_名单1(new AwardEditGroup(this)),
      按钮_读取奖励全表(named<QPushButton>(this, u"按钮_读取奖励全表"_s, u"读取奖励表"_s)),
      按钮_添加奖励_异步(named<QPushButton>(this, u"按钮_添加奖励_异步"_s, u"添加奖励"_s)),
      按钮_修改奖励_异步(named<QPushButton>(this, u"按钮_修改奖励_异步"_s, u"修改奖励"_s)),
      按钮_删除奖励_异步(named<QPushButton>(this, u"按钮_删除奖励_异步"_s, u"删除奖励\r\n选中一行"_s)),
      按钮_导出表格(named<QPushButton>(this, u"按钮_导出表格"_s, u"导出表格"_s)),
      按钮_奖励汇总(named<QPushButton>(this, u"按钮_奖励汇总"_s, u"奖励汇总"_s)), 分组框4(new StatisticsGroup(this)),
      m_context(context), m_model(new AwardTableModel(this))
{
    QTableView *table = 超级列表框_奖励全表;
    table->setModel(m_model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Fixed row heights keep a reply of any length cheap to lay out.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->hide();
    // The award name takes the room that is left, so every column fits the window from the first
    // read on, with ID and 姓名 in view.
    const QList<int> widths{40, 64, 84, 0, 96, 64, 56, 64};
    for (int column = 0; column < widths.size(); ++column)
        table->setColumnWidth(column, widths[column]);
    table->horizontalHeader()->setSectionResizeMode(awards::AwardNameColumn, QHeaderView::Stretch);

    auto *editRow = new QHBoxLayout;
    editRow->addWidget(分组框_添加修改_名单1, 1);
    editRow->addWidget(buildButtons());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(table, 1);
    layout->addLayout(editRow);
    layout->addWidget(分组框4);

    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &AwardPage::fillAwardFields);
    connect(按钮_读取奖励全表, &QPushButton::clicked, this, &AwardPage::readAwards);
    connect(按钮_添加奖励_异步, &QPushButton::clicked, this, &AwardPage::addAward);
    connect(按钮_修改奖励_异步, &QPushButton::clicked, this, &AwardPage::changeAward);
    connect(按钮_删除奖励_异步, &QPushButton::clicked, this, &AwardPage::deleteAward);
    connect(按钮_导出表格, &QPushButton::clicked, this, &AwardPage::exportTable);
    connectRouter();
}

QWidget *AwardPage::buildButtons()
{
    // "全部录入者" hides the edit buttons; the others stay where the hand expects them.
    for (QPushButton *button : {按钮_删除奖励_异步, 按钮_添加奖励_异步, 按钮_修改奖励_异步})
        keepRoomWhenHidden(button);
    auto *buttons = new QWidget(this);
    auto *layout = new QGridLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(按钮_读取奖励全表, 0, 0);
    layout->addWidget(按钮_添加奖励_异步, 0, 1);
    layout->addWidget(按钮_导出表格, 1, 0);
    layout->addWidget(按钮_奖励汇总, 1, 2);
    layout->addWidget(按钮_修改奖励_异步, 1, 1);
    layout->addWidget(按钮_删除奖励_异步, 2, 0, 1, 2);
    return buttons;
}

void AwardPage::connectRouter()
{
    const ReplyRouter &router = m_context.session().router();
    connect(&router, &ReplyRouter::awardsArrived, this, &AwardPage::showAwardReply);
    connect(&router, &ReplyRouter::workCategoriesArrived, this, &AwardPage::fillWorkCategories);
    connect(&router, &ReplyRouter::semesterArrived, 分组框_添加修改_名单1->编辑框_年度固定_奖励, &QLineEdit::setText);
    connect(&m_context.session().search(), &AwardSearch::semestersRefilled, 分组框_添加修改_名单1,
            &AwardEditGroup::selectFirstEntries);
}

void AwardPage::clearTable()
{
    m_model->clear();
}

void AwardPage::setEditButtonsVisible(bool visible)
{
    for (QPushButton *button : {按钮_删除奖励_异步, 按钮_添加奖励_异步, 按钮_修改奖励_异步})
        button->setVisible(visible);
}

void AwardPage::clearAwardFields()
{
    分组框_添加修改_名单1->clearAwardFields();
}

void AwardPage::clearStatisticsText()
{
    分组框4->clearText();
}

void AwardPage::showPickedTeacher(const QString &name)
{
    clearAwardFields();
    分组框_添加修改_名单1->编辑框_姓名_奖励->setText(name);
    clearStatisticsText();
}

void AwardPage::clearNameBox()
{
    分组框_添加修改_名单1->编辑框_姓名_奖励->clear();
}

void AwardPage::showRosterPost(const QHash<QString, QString> &posts)
{
    const auto found = posts.constFind(分组框_添加修改_名单1->编辑框_姓名_奖励->text());
    if (found != posts.constEnd())
        selectText(分组框_添加修改_名单1->组合框_职务_奖励, *found);
}

void AwardPage::showInNewOrder()
{
    // The order is the server's (pinyin, the levels as 工作类别表 lists them); without a connection
    // the rows stay as they are and the next read brings the order.
    if (m_model->rowCount() > 0 && m_context.session().state().connected != 0)
        requestAwards();
}

void AwardPage::readAwards()
{
    m_context.warnIfDisconnected();
    requestAwards();
    Q_EMIT nameBoxesToClear();
}

void AwardPage::requestAwards()
{
    clearTable();
    m_context.session().send(awards::awardSelectRequest(m_context.session().search().filters()));
}

void AwardPage::showAwardReply(const QByteArray &reply)
{
    m_model->showReply(reply);
    超级列表框_奖励全表->scrollToBottom();
    超级列表框_奖励全表->horizontalScrollBar()->setValue(0);
    const SearchFilters &filters = m_context.session().search().filters();
    分组框4->updateStatistics(awards::totalsOf(m_model->fields(), filters.selectedTeacher), filters,
                              m_context.session().state().currentSemester);
}

void AwardPage::fillWorkCategories(const QByteArray &reply)
{
    clearTable();
    分组框_添加修改_名单1->fillWorkCategories(roster::parseWorkCategories(reply));
}

void AwardPage::fillAwardFields()
{
    QStringList cells;
    if (const int row = currentRow(); row >= 0) {
        for (int column = 0; column < awards::AwardColumnCount; ++column)
            cells.append(m_model->cell(row, column));
    }
    分组框_添加修改_名单1->showRow(cells);
}

QString AwardPage::shownCell(int row, int column) const
{
    return visibleText(m_model->cell(row, column), ShownCellLimit);
}

int AwardPage::currentRow() const
{
    return 超级列表框_奖励全表->selectionModel()->currentIndex().row();
}

bool AwardPage::nameAcceptable()
{
    const QString name = 分组框_添加修改_名单1->编辑框_姓名_奖励->text();
    if (name.isEmpty()) {
        m_context.showNotice(u"请输入姓名"_s);
        return false;
    }
    if (pinyinInitials(QStringView(name)).isEmpty()) {
        m_context.showNotice(u"姓名为汉字"_s);
        return false;
    }
    return true;
}

// An award without a name says nothing in any list or report. A separator inside it would cut the
// request or every later reply into the wrong fields.
bool AwardPage::awardNameAcceptable()
{
    QLineEdit *box = 分组框_添加修改_名单1->编辑框_奖励名称;
    const QString awardName = box->text();
    if (awardName.trimmed().isEmpty())
        return refuseInput(box, u"请输入奖励名称"_s);
    if (awardName.contains(proto::FieldSeparator) || awardName.contains(proto::sep::Awards))
        return refuseInput(box, u"奖励名称中不能有“@@”或“$$”"_s);
    return true;
}

// The server stores whole yuan of at most nine digits; anything else would be refused unseen.
bool AwardPage::amountAcceptable()
{
    QLineEdit *box = 分组框_添加修改_名单1->编辑框_奖励金额;
    return awards::isWholeNumber(box->text()) || refuseInput(box, u"奖励金额须为1至9位的整数"_s);
}

// The notice names the box; the cursor waits in it.
bool AwardPage::refuseInput(QLineEdit *box, const QString &notice)
{
    m_context.showNotice(notice);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    return false;
}

// The read goes after the write on the same connection, so the table shows what was stored. A write
// that could not go was refused by the session with its lasting "not saved" notice; the table and
// the fields stay as they are, for the user to do it again once the connection is back.
void AwardPage::sendWrite(const std::optional<QString> &request, QPushButton *button, const QString &action)
{
    if (!request) {
        m_context.showNotice(u"所选条目的ID无效"_s);
        return;
    }
    if (!m_context.session().send(*request))
        return;
    Q_EMIT awardsWritten();
    requestAwards();
    m_context.showNotice(action + u"已发送，奖励表已重新读取"_s);
    pauseButton(button, m_context.timings().buttonPause, [this] { Q_EMIT nameBoxesToClear(); });
}

void AwardPage::addAward()
{
    m_context.warnIfDisconnected();
    if (!nameAcceptable())
        return;
    QLineEdit *nameBox = 分组框_添加修改_名单1->编辑框_姓名_奖励;
    nameBox->setText(removeNameCharacters(nameBox->text(), NameCharacters::Full));
    if (!分组框_添加修改_名单1->hasLevel()) {
        m_context.showNotice(u"选择获奖等级"_s);
        return;
    }
    if (!awardNameAcceptable() || !amountAcceptable())
        return;
    sendWrite(awards::addAwardRequest(m_context.session().state(), 分组框_添加修改_名单1->input()), 按钮_添加奖励_异步,
              u"添加"_s);
}

void AwardPage::changeAward()
{
    m_context.warnIfDisconnected();
    if (m_context.warnIfOtherSemester(window(), 分组框_添加修改_名单1->编辑框_年度固定_奖励->text()) || !nameAcceptable())
        return;
    const int row = currentRow();
    if (row < 0) {
        m_context.showNotice(u"先选中要修改的条目"_s);
        return;
    }
    if (!awardNameAcceptable() || !amountAcceptable())
        return;
    awards::AwardInput input = 分组框_添加修改_名单1->input();
    input.name = removeNameCharacters(input.name, NameCharacters::Full);
    sendWrite(awards::changeAwardRequest(m_context.session().state(), m_model->cell(row, awards::IdColumn), input),
              按钮_修改奖励_异步, u"修改"_s);
}

void AwardPage::deleteAward()
{
    m_context.warnIfDisconnected();
    if (m_context.warnIfOtherSemester(window(), 分组框_添加修改_名单1->编辑框_年度固定_奖励->text()))
        return;
    const int row = currentRow();
    if (row < 0) {
        m_context.showNotice(u"先选中要删除的条目"_s);
        return;
    }
    const std::optional<QString> request =
        awards::deleteAwardRequest(m_context.session().state(), m_model->cell(row, awards::IdColumn));
    // A row whose id cannot be sent is refused before anyone is asked.
    if (request && !m_context.dialogs().confirm(window(), u"确定删除 %1 的奖励“%2”（%3，ID %4）吗？"_s.arg(
                                                              shownCell(row, awards::NameColumn),
                                                              shownCell(row, awards::AwardNameColumn),
                                                              shownCell(row, awards::LevelColumn),
                                                              shownCell(row, awards::IdColumn))))
        return;
    sendWrite(request, 按钮_删除奖励_异步, u"删除"_s);
}

void AwardPage::exportTable()
{
    const QString path = m_context.chooseExportFile(this, u"导出表格"_s, u"奖励列表.xlsx"_s, u".xlsx"_s,
                                                    u"Excel 工作簿 (*.xlsx)"_s);
    if (path.isEmpty())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const awards::WorkbookResult result = awards::writeAwardWorkbook(path, *m_model);
    QGuiApplication::restoreOverrideCursor();
    m_context.dialogs().inform(
        this, result.written ? u"已将 %1 行导出到：\n%2"_s.arg(m_model->rowCount()).arg(QDir::toNativeSeparators(path))
                             : u"导出失败："_s + result.reason);
}
