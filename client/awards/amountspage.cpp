/*
 * Shows each award level and its amount in an editable grid and writes them back one row per
 * UpdatePause. readAmounts sends the read, and the amountsArrived reply rebuilds the grid with
 * headers in row 0 and one row per level below. saveAmounts queues one step per data row, and each
 * step reads its row only when it runs. finishSaving then gives the totals in one notice. Refusals
 * that arrive while the steps run are added to the same totals.
 */
#include "amountspage.h"

#include "amountdelegate.h"
#include "amountsreply.h"
#include "clientcontext.h"
#include "pacedsequence.h"
#include "replyrouter.h"
#include "widgetnames.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

// The order of the columns in the grid; GridColumnCount (3) bounds the header loop and must match
// the headers and widths lists.
enum GridColumn
{
    IdColumn,
    LevelColumn,
    AmountColumn,
    GridColumnCount
};

// A QTableWidgetItem is editable by default, so only the editable flag is taken away.
QTableWidgetItem *gridItem(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// A cell with no item reads as an empty string.
QString cellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

AmountsPage::AmountsPage(ClientContext &context, QWidget *parent)
    : QWidget(parent), 高级表格_修改奖励金额(named<QTableWidget>(this, u"高级表格_修改奖励金额"_s)),
      按钮_奖励金额确定修改(named<QPushButton>(this, u"按钮_奖励金额确定修改"_s, u"奖励金额\r\n\r\n确定修改"_s)),
      m_context(context), m_rows(new PacedSequence(this))
{
    // Row 0 of the grid is its header row, as the levels are numbered from row 1.
    高级表格_修改奖励金额->horizontalHeader()->hide();
    高级表格_修改奖励金额->verticalHeader()->hide();
    // Only the amount column gets the delegate; the ID and level items are not editable.
    高级表格_修改奖励金额->setItemDelegateForColumn(AmountColumn, new AmountDelegate(高级表格_修改奖励金额));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(高级表格_修改奖励金额, 1);
    layout->addWidget(按钮_奖励金额确定修改, 0, Qt::AlignTop);

    connect(&m_context.session().router(), &ReplyRouter::amountsArrived, this, &AmountsPage::showAmountsReply);
    connect(按钮_奖励金额确定修改, &QPushButton::clicked, this, &AmountsPage::saveAmounts);
    connect(&m_context.session().router(), &ReplyRouter::refusalArrived, this, [this] {
        // Refusals are counted only while rows are being sent, and they are not tied to any
        // particular row.
        if (m_rows->isRunning())
            ++m_saved.refusedByServer;
    });
}

void AmountsPage::readAmounts()
{
    m_context.session().send(awards::amountsReadRequest());
}

void AmountsPage::showAmountsReply(const QByteArray &reply)
{
    QTableWidget *grid = 高级表格_修改奖励金额;
    const QList<awards::AmountRecord> records = awards::parseAmountsReply(reply);
    grid->setColumnCount(GridColumnCount);
    // Setting the row count to 1 drops the old rows and keeps row 0 for the headers. Example: 4
    // records give rows 0 to 4.
    grid->setRowCount(1);
    const QStringList headers{u"ID"_s, u"奖励等级"_s, u"奖励金额"_s};
    const QList<int> widths{30, 100, 70};
    for (int column = 0; column < GridColumnCount; ++column) {
        QTableWidgetItem *header = gridItem(headers[column], false);
        // This replaces the flags gridItem set, leaving the header enabled but neither selectable
        // nor editable.
        header->setFlags(Qt::ItemIsEnabled);
        header->setTextAlignment(Qt::AlignCenter);
        grid->setItem(0, column, header);
        grid->setColumnWidth(column, widths[column]);
    }
    for (const awards::AmountRecord &record : records) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        grid->setItem(row, IdColumn, gridItem(record.id, false));
        grid->setItem(row, LevelColumn, gridItem(record.level, false));
        grid->setItem(row, AmountColumn, gridItem(record.amount, true));
    }
}

// Every row is sent whether changed or not; a row is read only when its turn comes, since the
// user may go on editing while the updates are spaced out. One notice at the end tells what was
// saved: a refusal shown during the spacing would be hidden by it.
void AmountsPage::saveAmounts()
{
    // The button stays disabled until finishSaving, so a second sequence cannot start over the
    // first. The totals are reset so the notice counts only this save.
    按钮_奖励金额确定修改->setEnabled(false);
    m_saved = {};
    m_firstUnsaved = -1;
    QList<PacedSequence::Step> steps;
    // The loop starts at row 1 to skip the header row.
    for (int row = 1; row < 高级表格_修改奖励金额->rowCount(); ++row)
        steps.append([this, row] { saveRow(row); });
    m_rows->start(std::move(steps), UpdatePause, [this] { finishSaving(); });
}

void AmountsPage::saveRow(int row)
{
    if (row >= 高级表格_修改奖励金额->rowCount())
        return; // the grid was read again meanwhile
    const QString id = cellText(高级表格_修改奖励金额, row, IdColumn);
    const QString amount = cellText(高级表格_修改奖励金额, row, AmountColumn);
    // With no request, the row is noted as unsaved with its level and the reason unsavedReason
    // gives.
    if (const std::optional<QString> request = awards::amountUpdateRequest(id, amount)) {
        m_context.session().send(*request);
        ++m_saved.sent;
        return;
    }
    const QString level = cellText(高级表格_修改奖励金额, row, LevelColumn);
    m_saved.unsaved.append(u"%1（%2）"_s.arg(level, awards::unsavedReason(id, amount)));
    // Only the first unsaved row is kept, and finishSaving puts the cursor on its amount.
    if (m_firstUnsaved < 0)
        m_firstUnsaved = row;
}

void AmountsPage::finishSaving()
{
    按钮_奖励金额确定修改->setEnabled(true);
    m_context.showNotice(awards::amountsSavedNotice(m_saved));
    if (m_firstUnsaved >= 0)
        高级表格_修改奖励金额->setCurrentCell(m_firstUnsaved, AmountColumn);
}
