/*
 * Fills the header's icon list from a fixed table of captions, hints and standard style icons. The
 * clicked row number is cast straight to NavigationItem, so the table's order must match the
 * enum's order. A click, or Enter, Return or Space on the current item, emits chosen with that
 * item.
 */
#include "navigationlist.h"

#include <QKeyEvent>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

struct Entry
{
    QString caption;
    QString hint;
    QStyle::StandardPixmap icon;
};

const QList<Entry> &entries()
{
    // Row i becomes NavigationItem value i; 退出 and 关于 have no hint, so they show no tooltip.
    static const QList<Entry> list = {
        {u"登录"_s, u"登录"_s, QStyle::SP_DialogOkButton},
        {u"初始化名单"_s, u"录入信息前要先初始化名单"_s, QStyle::SP_FileDialogDetailedView},
        {u"添加修改信息"_s, u"添加修改信息，可查看全部信息"_s, QStyle::SP_FileDialogContentsView},
        {u"退出"_s, QString(), QStyle::SP_DialogCloseButton},
        {u"关于"_s, QString(), QStyle::SP_MessageBoxInformation},
        {u"重新连接"_s, u"重新连接服务器"_s, QStyle::SP_BrowserReload},
    };
    return list;
}

} // namespace

NavigationList::NavigationList(QWidget *parent) : QListWidget(parent)
{
    setObjectName(u"超级列表框1"_s);
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Static);
    setIconSize(QSize(32, 32));
    setSpacing(6);
    // The height is fixed, and with wrapping and both scroll bars off the items stay in one row
    // across the band.
    setFixedHeight(84);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const Entry &entry : entries()) {
        auto *item = new QListWidgetItem(style()->standardIcon(entry.icon), entry.caption, this);
        item->setToolTip(entry.hint);
        item->setStatusTip(entry.hint);
        item->setSizeHint(QSize(96, 66));
    }
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { Q_EMIT chosen(static_cast<NavigationItem>(row(item))); });
}

QListWidgetItem *NavigationList::itemFor(NavigationItem item) const
{
    return this->item(static_cast<int>(item));
}

void NavigationList::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // With no current item the keys fall through to the list's own handling.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentItem()) {
        Q_EMIT chosen(static_cast<NavigationItem>(currentRow()));
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
