#include "combos.h"

#include <QComboBox>

void refill(QComboBox *combo, const QStringList &entries)
{
    combo->clear();
    combo->addItems(entries);
}

void selectText(QComboBox *combo, const QString &text)
{
    if (const int index = combo->findText(text, Qt::MatchExactly); index >= 0)
        combo->setCurrentIndex(index);
}

void selectFirst(QComboBox *combo)
{
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

void fitToEntries(QComboBox *combo)
{
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->setSizePolicy(QSizePolicy::Minimum, combo->sizePolicy().verticalPolicy());
}
