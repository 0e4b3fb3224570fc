#include "combos.h"

#include <QComboBox>
#include <QEvent>

namespace {

// Swallows the wheel events of the combo it belongs to; the open list scrolls as usual, as it is
// a widget of its own.
class WheelGuard final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return event->type() == QEvent::Wheel || QObject::eventFilter(watched, event);
    }
};

} // namespace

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

void ignoreWheel(QComboBox *combo)
{
    combo->setFocusPolicy(Qt::StrongFocus); // the wheel does not take the focus either
    combo->installEventFilter(new WheelGuard(combo));
}
