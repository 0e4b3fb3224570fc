#pragma once

#include "systemrun.h"

#include <QString>
#include <QStringList>

#include <optional>

// Request texts as the client builds them, for the semester of SystemRun, and the few reply
// readings the fault tests need.
namespace sysreq {

QString login(const QString &name, const QString &password, const QString &semester = SystemRun::Semester);
QString loginSuccess(); // the reply for staff of the fixture's post
QString nameList();     // open to every connection, counted
QString noPostNames(const QString &semester); // names of the semester that can never log in, to anyone
QString workCategories();
QString readAwards(const QString &semester = SystemRun::Semester); // every award of the semester, oldest first
QString insertAward(const QString &user, const QString &awardName, const QString &semester = SystemRun::Semester);
QString modifyAward(const QString &user, qint64 id, const QString &awardName, const QString &amount,
                    const QString &semester);
QString deleteAward(const QString &user, qint64 id);

// The rows of an award reply (eight values each), in reply order; nothing when it is not one.
QList<QStringList> awardRows(const QString &reply);
// The 奖励名称 of every row of an award reply, in reply order.
QStringList awardNames(const QString &reply);
// Award names read back after a crash: every acknowledged one first, in order, then a leading part
// of those that were in flight. That part, or nothing when the names break this order.
std::optional<QStringList> writtenInFlight(const QStringList &names, const QStringList &acknowledged,
                                           const QStringList &inFlight);

} // namespace sysreq
