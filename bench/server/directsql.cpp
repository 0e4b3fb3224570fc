#include "directsql.h"

#include <QElapsedTimer>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

using namespace Qt::StringLiterals;

DirectTiming timeDirectQuery(const QString &databaseFile, const QString &sql, const QString &separator, int runs)
{
    DirectTiming timing;
    QList<double> times;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"direct"_s);
        db.setDatabaseName(databaseFile);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(databaseFile));
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            QSqlQuery query(db);
            query.setForwardOnly(true);
            query.exec(sql);
            const int columns = query.record().count();
            QString text;
            while (query.next()) {
                for (int column = 0; column < columns; ++column)
                    text += query.value(column).toString() + separator;
            }
            times.append(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            timing.bytes = text.toUtf8().size();
        }
    }
    QSqlDatabase::removeDatabase(u"direct"_s);
    std::sort(times.begin(), times.end());
    timing.milliseconds = times[times.size() / 2];
    return timing;
}
