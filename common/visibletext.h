#pragma once

#include <QString>
#include <QStringView>

// Text from a desk, made safe to show in a log line, a console label or a reply: control
// characters become visible escapes (\r, \n, \t, \xNN), so the text stays on one line and
// cannot imitate a line of its own, and a text longer than `limit` characters is cut with "…".
inline constexpr qsizetype VisibleTextLimit = 300;

QString visibleText(QStringView text, qsizetype limit = VisibleTextLimit);
