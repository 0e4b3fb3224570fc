#pragma once

#include <functional>

class QWidget;

// Disables the button for `milliseconds`, then enables it and runs `then`. The wait runs on a
// timer owned by the button, so the window stays live and nothing runs once the button is gone.
void pauseButton(QWidget *button, int milliseconds, const std::function<void()> &then = {});
