#pragma once

#include <QStyledItemDelegate>

// The editor of an amount cell in 高级表格_修改奖励金额: whole numbers only, as the award page's box.
class AmountDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AmountDelegate)

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
