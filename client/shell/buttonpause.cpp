/*
 * Disables a widget, then re-enables it from a single-shot timer parented to it and runs the
 * optional follow-up.
 */
#include "buttonpause.h"

#include <QTimer>
#include <QWidget>

void pauseButton(QWidget *button, int milliseconds, const std::function<void()> &then)
{
    button->setEnabled(false);
    QTimer::singleShot(milliseconds, button, [button, then] {
        button->setEnabled(true);
        // An empty function is skipped.
        if (then)
            then();
    });
}
