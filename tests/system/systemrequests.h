#pragma once

#include <QString>
#include <QStringList>

// Request texts as the client builds them, for the semester of SystemRun, and the few reply
// readings the fault tests need.
namespace sysreq {

QString login(const QString &name, const QString &password);
QString loginSuccess(); // the reply for staff of the fixture's post
QString nameList();     // open to every connection, counted
QString workCategories();
QString readAwards(); // every award of the semester, oldest first
QString insertAward(const QString &user, const QString &awardName);
QString deleteAward(const QString &user, qint64 id);

// The 奖励名称 of every row of an award reply, in reply order.
QStringList awardNames(const QString &reply);

} // namespace sysreq
