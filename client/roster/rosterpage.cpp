/*
 * Shows the semester's roster in a table backed by RosterTableModel and turns the edit group's
 * values into add, modify and delete requests. A read empties the table first, and each
 * rosterArrived reply from the router then appends to it. Every write ends in finishSend, which
 * sends a fresh read right after the write, shows a notice and pauses the pressed button.
 * Selecting a row fills the edit group, while work-category and semester replies fill its combos
 * and 年度 box. The three writes share the name check in refuseName and the current-row check in
 * currentKey.
 */
#include "rosterpage.h"

#include "awardsearch.h"
#include "buttonpause.h"
#include "clientcontext.h"
#include "dialogs.h"
#include "namecleaning.h"
#include "namelistgroup.h"
#include "pinyin.h"
#include "protocol.h"
#include "replyrouter.h"
#include "rostereditgroup.h"
#include "rosterrequests.h"
#include "rostertablemodel.h"
#include "rosterworkbook.h"
#include "visibletext.h"
#include "widgetnames.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype ShownCellLimit = 60; // a cell quoted in a question stays readable

// For "添加" this gives "添加已发送，名单已重新读取".
QString sentNotice(const QString &action)
{
    return action + u"已发送，名单已重新读取"_s;
}

} // namespace

RosterPage::RosterPage(ClientContext &context, QWidget *parent)
    : QWidget(parent), 超级列表框_名单全表(named<QTableView>(this, u"超级列表框_名单全表"_s)),
      分组框_添加修改_名单(new RosterEditGroup(this)),
      按钮_读取名单全表(named<QPushButton>(this, u"按钮_读取名单全表"_s, u"读取更新"_s)),
      按钮_删除信息_异步(named<QPushButton>(this, u"按钮_删除信息_异步"_s, u"删除信息\n选中一行"_s)),
      按钮_添加信息_异步(named<QPushButton>(this, u"按钮_添加信息_异步"_s, u"添加信息"_s)),
      按钮_修改信息_异步(named<QPushButton>(this, u"按钮_修改信息_异步"_s, u"修改信息"_s)),
      按钮_导出名单(named<QPushButton>(this, u"按钮_导出名单"_s, u"导出名单"_s)),
      分组框_人员名单(new NameListGroup(context, this)), m_context(context), m_model(new RosterTableModel(this))
{
    超级列表框_名单全表->setModel(m_model);
    超级列表框_名单全表->setSelectionBehavior(QAbstractItemView::SelectRows);
    超级列表框_名单全表->setSelectionMode(QAbstractItemView::SingleSelection);
    超级列表框_名单全表->setEditTriggers(QAbstractItemView::NoEditTriggers);
    超级列表框_名单全表->verticalHeader()->hide();
    // Fixed row heights keep a roster of thousands of lines quick to show and scroll.
    超级列表框_名单全表->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    超级列表框_名单全表->horizontalHeader()->setStretchLastSection(true);
    // The group stays hidden; its own router connections still send its requests.
    分组框_人员名单->hide();
    layOut();

    // The selection model exists only once setModel has run, so this connection must come after
    // it.
    connect(超级列表框_名单全表->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &RosterPage::showRosterRow);
    connect(按钮_读取名单全表, &QPushButton::clicked, this, &RosterPage::readRoster);
    connect(按钮_删除信息_异步, &QPushButton::clicked, this, &RosterPage::deleteRosterEntry);
    connect(按钮_添加信息_异步, &QPushButton::clicked, this, &RosterPage::addRosterEntry);
    connect(按钮_修改信息_异步, &QPushButton::clicked, this, &RosterPage::modifyRosterEntry);
    connect(按钮_导出名单, &QPushButton::clicked, this, &RosterPage::exportRoster);
    connectRouter();
}

void RosterPage::layOut()
{
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {按钮_读取名单全表, 按钮_删除信息_异步, 按钮_添加信息_异步, 按钮_修改信息_异步})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(按钮_导出名单);
    auto *page = new QVBoxLayout(this);
    page->addWidget(超级列表框_名单全表, 1);
    page->addWidget(分组框_添加修改_名单);
    page->addLayout(buttons);
    page->addWidget(分组框_人员名单);
}

void RosterPage::connectRouter()
{
    const ReplyRouter &router = m_context.session().router();
    connect(&router, &ReplyRouter::rosterArrived, this, &RosterPage::showRosterReply);
    connect(&router, &ReplyRouter::workCategoriesArrived, this, &RosterPage::fillWorkCategories);
    // The semester reply goes straight into the read-only 年度 box.
    connect(&router, &ReplyRouter::semesterArrived, 分组框_添加修改_名单->编辑框_年度固定, &QLineEdit::setText);
    connect(&router, &ReplyRouter::duplicateNameArrived, this,
            [this] { m_context.showNotice(proto::reply::Duplicate); });
    // When the award search refills its semesters, the edit group's combos go back to their first
    // entries.
    connect(&m_context.session().search(), &AwardSearch::semestersRefilled, 分组框_添加修改_名单,
            &RosterEditGroup::selectFirstEntries);
}

void RosterPage::readRoster()
{
    // The read goes on after this call whatever the connection state.
    m_context.warnIfDisconnected();
    requestRoster();
    Q_EMIT nameBoxesToClear();
}

void RosterPage::requestRoster()
{
    // A teacher picked in the award search no longer narrows the roster.
    m_context.session().search().clearNameFilter();
    // Replies append to the model, so without this clear a second read would add the whole roster
    // after the first.
    clearTable();
    m_context.session().send(roster::readRosterRequest(m_context.session().search().filters()));
    Q_EMIT rosterReadSent();
}

void RosterPage::showRosterReply(const QByteArray &reply)
{
    // Each reply is appended as one batch; scrolling to the bottom shows the latest arrivals.
    m_model->append(roster::parseRosterReply(reply));
    超级列表框_名单全表->scrollToBottom();
}

void RosterPage::showRosterRow()
{
    const QModelIndex current = 超级列表框_名单全表->currentIndex();
    // With no current row, as after clearTable, nullptr is passed, which empties the edit group's
    // texts.
    分组框_添加修改_名单->showLine(current.isValid() ? &m_model->line(current.row()) : nullptr);
}

void RosterPage::addRosterEntry()
{
    m_context.warnIfDisconnected();
    RosterEditGroup &edit = *分组框_添加修改_名单;
    // The raw text is checked before any characters are removed from it.
    if (refuseName(edit.编辑框_姓名->text()))
        return;
    const QString name = removeNameCharacters(edit.编辑框_姓名->text(), NameCharacters::Full);
    // The cleaned name is written back into the box, so the name that stays in view is the one
    // sent.
    edit.编辑框_姓名->setText(name);
    const QString password = edit.编辑框_密码->text();
    const ClientState &state = m_context.session().state();
    const roster::RosterEntry entry{name,
                                    edit.组合框_职务->currentText(),
                                    edit.组合框_学科组->currentText(),
                                    edit.组合框_兼任->currentText(),
                                    state.currentSemester,
                                    m_context.session().initializerName(),
                                    edit.组合框_权限->currentText(),
                                    password.isEmpty() ? roster::defaultPassword(name) : password};
    m_context.session().send(roster::addRosterRequest(entry, state));
    // The next person entered starts from no password and no right, not from this one's.
    edit.编辑框_密码->clear();
    // Index 0 is 无, the first of the two fixed entries.
    edit.组合框_权限->setCurrentIndex(0);
    finishSend(按钮_添加信息_异步, sentNotice(u"添加"_s));
}

void RosterPage::modifyRosterEntry()
{
    m_context.warnIfDisconnected();
    RosterEditGroup &edit = *分组框_添加修改_名单;
    // The other-semester check comes first; either check shows its own warning and stops the
    // change.
    if (m_context.warnIfOtherSemester(window(), edit.编辑框_年度固定->text()) || refuseName(edit.编辑框_姓名->text()))
        return;
    const std::optional<QString> key = currentKey(u"先选中要修改的条目"_s);
    if (!key)
        return;
    const ClientState &state = m_context.session().state();
    // 权限 is not part of a change, and an empty password box keeps the stored password. The
    // line keeps the 录入者 it was entered with; one stored without any gets the initializer's.
    const QString storedAuthor = m_model->line(超级列表框_名单全表->currentIndex().row())[roster::field::Author];
    const roster::RosterEntry entry{removeNameCharacters(edit.编辑框_姓名->text(), NameCharacters::Full),
                                    edit.组合框_职务->currentText(),
                                    edit.组合框_学科组->currentText(),
                                    edit.组合框_兼任->currentText(),
                                    state.currentSemester,
                                    storedAuthor.isEmpty() ? m_context.session().initializerName() : storedAuthor,
                                    {},
                                    edit.编辑框_密码->text()};
    m_context.session().send(roster::modifyRosterRequest(*key, entry, state));
    // 权限 is set when an entry is added; a change keeps the stored one, so say so when it differs.
    const QString storedRight = m_model->line(超级列表框_名单全表->currentIndex().row())[roster::field::Right];
    QString notice = sentNotice(u"修改"_s);
    // For example, if the stored value is 无 and the combo shows 有, the notice gains the sentence
    // quoting 无.
    if (edit.组合框_权限->currentText() != storedRight)
        notice += u"；权限仍为“%1”：修改信息不改权限，要改就删除这一条，选好权限后用“添加信息”重新添加"
                  "（密码也要重新设定）"_s.arg(visibleText(storedRight, ShownCellLimit));
    finishSend(按钮_修改信息_异步, notice);
}

void RosterPage::deleteRosterEntry()
{
    m_context.warnIfDisconnected();
    if (m_context.warnIfOtherSemester(window(), 分组框_添加修改_名单->编辑框_年度固定->text()))
        return;
    const std::optional<QString> key = currentKey(u"先选中要删除的条目"_s);
    if (!key)
        return;
    // The line is only referenced, so it is used before finishSend clears the model.
    const roster::RosterLine &line = m_model->line(超级列表框_名单全表->currentIndex().row());
    const auto shown = [&line](int field) { return visibleText(line[field], ShownCellLimit); };
    // A cancelled confirmation sends nothing and leaves the button enabled.
    if (!m_context.dialogs().confirm(
            window(), u"确定删除 %1（%2，ID %3）的名单信息吗？"_s.arg(
                          shown(roster::field::Name), shown(roster::field::Post), shown(roster::field::Id))))
        return;
    m_context.session().send(roster::deleteRosterRequest(*key, m_context.session().state()));
    finishSend(按钮_删除信息_异步, sentNotice(u"删除"_s));
}

void RosterPage::exportRoster()
{
    // An empty table gets a notice and no file dialog.
    if (m_model->rowCount() == 0) {
        m_context.showNotice(u"名单表是空的：请先读取名单"_s);
        return;
    }
    const QString path = m_context.chooseExportFile(this, u"导出名单"_s, u"教师名单.xlsx"_s, u".xlsx"_s,
                                                    u"Excel 工作簿 (*.xlsx)"_s);
    // An empty path ends the export without any message.
    if (path.isEmpty())
        return;
    // The wait cursor spans only the write and is restored before the result dialog opens.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const exports::WorkbookResult result = roster::writeRosterWorkbook(path, m_model->lines());
    QGuiApplication::restoreOverrideCursor();
    // For example, 250 lines give "已将 250 行名单导出到：" followed by the path in the platform's
    // separators; a failure shows the workbook's reason instead.
    m_context.dialogs().inform(
        this, result.written
                  ? u"已将 %1 行名单导出到：\n%2"_s.arg(m_model->rowCount()).arg(QDir::toNativeSeparators(path))
                  : u"导出失败："_s + result.reason);
}

void RosterPage::fillWorkCategories(const QByteArray &reply)
{
    分组框_添加修改_名单->fillWorkCategories(roster::parseWorkCategories(reply));
}

bool RosterPage::refuseName(const QString &typed)
{
    // Empty text and text from which pinyinInitials yields nothing are both refused, each with its
    // own notice; only other text returns false.
    if (typed.isEmpty())
        m_context.showNotice(u"请输入姓名"_s);
    else if (pinyinInitials(typed).isEmpty())
        m_context.showNotice(u"姓名为汉字"_s);
    else
        return false;
    return true;
}

std::optional<QString> RosterPage::currentKey(const QString &noticeWithoutLine)
{
    const QModelIndex current = 超级列表框_名单全表->currentIndex();
    if (!current.isValid()) {
        m_context.showNotice(noticeWithoutLine);
        return std::nullopt;
    }
    // The Id field of the current line is the key sent with modify and delete.
    return m_model->line(current.row())[roster::field::Id];
}

// The name stays in view during the pause, so the user sees what was sent. The read goes after
// the write on the same connection, so the table shows what was stored.
void RosterPage::finishSend(QPushButton *button, const QString &notice)
{
    // The read is sent before the notice and the pause, so it follows the write on the connection.
    requestRoster();
    Q_EMIT rosterWritten();
    m_context.showNotice(notice);
    pauseButton(button, m_context.timings().buttonPause, [this] { Q_EMIT nameBoxesToClear(); });
}

void RosterPage::clearTable()
{
    m_model->clear();
}

void RosterPage::clearNameBox()
{
    分组框_添加修改_名单->编辑框_姓名->clear();
}
