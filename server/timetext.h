#pragma once

#include <QDateTime>
#include <QString>

// How the server writes a moment: 2017年9月1日8时5分3秒, trailing zero parts left out.
namespace timetext {

QString dateText(QDate date);
QString timeText(const QDateTime &moment);

// Name of the log file of the moment's month, for example 2017年9月.log.
QString logFileName(QDate date);

} // namespace timetext
