/*
 * Gives each amount-column editor that is a QLineEdit the whole-number typing validator, owned by
 * that box.
 */
#include "amountdelegate.h"

#include "amountvalidator.h"

#include <QLineEdit>

QWidget *AmountDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *box = qobject_cast<QLineEdit *>(editor))
        box->setValidator(awards::newAmountValidator(box));
    return editor;
}
