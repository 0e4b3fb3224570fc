#pragma once

#include <QFont>

// A font that holds the Chinese characters, so labels drawn outside the widget styles (charts,
// the PDF) do not fall back to empty boxes on a bare machine.
QFont cjkFont(qreal pointSize);
