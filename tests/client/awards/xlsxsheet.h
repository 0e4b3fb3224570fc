#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The first worksheet of an .xlsx file as text, read back with `unzip -p`.
struct XlsxSheet
{
    QList<QStringList> rows;        // every cell as shown
    QList<QList<bool>> numberCells; // true where the cell holds a number
    QString error;
};

XlsxSheet readXlsxSheet(const QString &path);
