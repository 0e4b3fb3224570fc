/*
 * Keeps the name column fixed while the table scrolls sideways by laying a second QTableView,
 * 冻结列_姓名, over the left edge of this one. Both views share one model and one selection model.
 * showNamesOnly hides every column but the name in the overlay and copies widths and heights,
 * while placeNames sizes and positions it over the viewport after every resize or geometry update.
 * Column resizes, the sort indicator and vertical scrolling are mirrored between the two, and a
 * click on the overlay's header becomes a sort through this table's header.
 */
#include "reporttableview.h"

#include "widgetnames.h"

#include <QHeaderView>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

constexpr int NameColumn = 0;

}

ReportTableView::ReportTableView(QWidget *parent)
    : QTableView(parent), 冻结列_姓名(named<QTableView>(this, u"冻结列_姓名"_s))
{
    QTableView *names = 冻结列_姓名;
    names->setFocusPolicy(Qt::NoFocus);
    names->setFrameShape(QFrame::NoFrame);
    names->verticalHeader()->hide();
    names->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    names->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    names->horizontalHeader()->setSortIndicatorShown(true);
    names->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    names->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    names->setEditTriggers(QAbstractItemView::NoEditTriggers);
    names->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The viewport is stacked under the overlay, so the overlay stays drawn on top of the
    // scrolling cells.
    viewport()->stackUnder(names);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section == NameColumn) {
            冻结列_姓名->setColumnWidth(NameColumn, size);
            placeNames();
        }
    });
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, names->horizontalHeader(),
            &QHeaderView::setSortIndicator);
    connect(names->horizontalHeader(), &QHeaderView::sectionClicked, this, &ReportTableView::sortByNames);
    // The scroll bars are tied both ways; QScrollBar::setValue emits nothing when the value is
    // unchanged, so the pair settles instead of looping.
    connect(names->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, names->verticalScrollBar(), &QScrollBar::setValue);
}

void ReportTableView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    冻结列_姓名->setModel(model);
    // Sharing the selection model highlights the same rows in both views.
    冻结列_姓名->setSelectionModel(selectionModel());
    // A report of other levels brings other columns.
    connect(model, &QAbstractItemModel::modelReset, this, &ReportTableView::showNamesOnly);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ReportTableView::showNamesOnly);
    showNamesOnly();
}

void ReportTableView::showNamesOnly()
{
    QTableView *names = 冻结列_姓名;
    for (int column = 0; column < names->model()->columnCount(); ++column)
        names->setColumnHidden(column, column != NameColumn);
    names->setColumnWidth(NameColumn, columnWidth(NameColumn));
    names->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    names->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    placeNames();
}

void ReportTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeNames();
}

void ReportTableView::updateGeometries()
{
    QTableView::updateGeometries();
    placeNames();
}

void ReportTableView::placeNames()
{
    const int header = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    冻结列_姓名->horizontalHeader()->setFixedHeight(header);
    const int rowHeader = verticalHeader()->isHidden() ? 0 : verticalHeader()->width();
    // Example: a visible vertical header 30 wide and a frame of 1 put the overlay at x 31, y 1; it
    // reaches down the header height plus the viewport height and is as wide as the name column.
    冻结列_姓名->setGeometry(rowHeader + frameWidth(), frameWidth(), columnWidth(NameColumn), viewport()->height() + header);
}

// The held column's header sorts as the table's own would.
void ReportTableView::sortByNames()
{
    QHeaderView *header = horizontalHeader();
    // Sorts descending only when names are already sorted ascending, and ascending in every other
    // state; with sorting enabled on the table, the indicator change is what sorts it.
    const bool ascending = header->sortIndicatorSection() == NameColumn && header->sortIndicatorOrder() == Qt::AscendingOrder;
    header->setSortIndicator(NameColumn, ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
}
