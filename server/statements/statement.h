#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One statement as the recognizer understood it; names are the schema's spelling.
struct SqlValue
{
    enum class Kind
    {
        Text,
        Integer
    };
    Kind kind = Kind::Text;
    QString text;
    qint64 integer = 0;
};

struct Condition
{
    enum class Op
    {
        Equal,
        NotEqual,
        Like
    };
    QString column;
    Op op = Op::Equal;
    SqlValue value;
};

struct Assignment
{
    QString column;
    SqlValue value;
};

struct Statement
{
    enum class Kind
    {
        Select,
        Insert,
        Update,
        Delete
    };
    Kind kind = Kind::Select;
    QString table;                 // canonical table name
    bool distinct = false;         // select distinct
    QStringList columns;           // select list (empty = *) or the insert column list
    QList<SqlValue> values;        // insert values, one per column
    QList<Assignment> assignments; // update set list, in order
    QList<Condition> where;        // all joined by and
    QString orderBy;               // one column, ascending; empty = none
};
