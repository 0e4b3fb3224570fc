#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

// The four request shapes every page builds its requests with, their fields placed by the
// positions of requestlayout.h. `user` is 全_当前用户.

// A request of `count` fields joined with "@@", each value at its position of the layout; the
// positions not given stay empty.
QString placeFields(int count, std::initializer_list<std::pair<int, QString>> fields);

// command@@table@@first@@second@@select * from <table><clauses...>
QString buildSelectRequest(const QString &command, const QString &table, const QString &first = {},
                           const QString &second = {}, const QStringList &clauses = {});

// command@@table@@columns@@id@@name@@user@@update <table> set <setClause>@@@@semester
QString buildUpdateRequest(const QString &command, const QString &table, const QString &name, const QString &columns,
                           const QString &id, const QString &setClause, const QString &semester, const QString &user);

// command@@table@@user@@delete from <table><condition>
QString buildDeleteRequest(const QString &command, const QString &table, const QString &condition, const QString &user);

// command@@table@@name@@password@@user@@insert into <table>(<columns>)values(<values>)@@semester
QString buildInsertRequest(const QString &command, const QString &table, const QString &name, const QString &password,
                           const QString &columns, const QString &values, const QString &semester, const QString &user);

// A value typed by a user, made fit to stand between single quotes in a statement: every quote is
// doubled (standard SQL, undone by the server). The surrounding quotes are the caller's.
QString quoted(const QString &value);

// Whether the request changes what the server stores (its command is one of the writes).
bool isWriteRequest(const QString &request);
