#pragma once

#include <QString>

// Requests of the login and initialization pages. Values typed by the user are quoted().

QString loginRequest(const QString &user, const QString &password, const QString &semesterFilter);
QString loginPasswordChangeRequest(const QString &password, const QString &name, const QString &semester);
QString initializationRequest(const QString &password);
QString setupChangeRequest(const QString &password, const QString &initializerName);
QString semesterChoiceRequest(const QString &semester);

// The SQL fragments the shell sets.
QString semesterFilterFor(const QString &semester);
QString authorFilterFor(const QString &user);
