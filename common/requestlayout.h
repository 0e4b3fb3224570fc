#pragma once

// Where each field of a request stands, counted in the text the client sends: fields are joined
// with "@@" and position 0 is the command. Both ends read and write fields through these names;
// `Count` is the number of fields the request carries.
namespace layout {

// The reads that select from a table; First and Second are empty where a read needs neither.
struct Select
{
    enum : int { Command, Table, First, Second, Statement, Count };
};
using ReadRoster = Select;
using ReadAwards = Select;
using ReadWorkCategories = Select;

struct Login
{
    enum : int { Command, Table, User, Password, Statement, Count };
};

struct ReadNameList
{
    enum : int { Command, Table, User, Statement, Count };
};
using ReadNoPostNames = ReadNameList;

struct ReadAmounts
{
    enum : int { Command, Table, Columns, Statement, Count };
};

struct Initialize
{
    enum : int { Command, Table, Password, Statement, Count };
};

// The two writes that carry nothing but their statement.
struct TableStatement
{
    enum : int { Command, Table, Statement, Count };
};
using ChangeSetupPassword = TableStatement;
using ChangeAmount = TableStatement;

struct ChangeLoginPassword
{
    enum : int { Command, Statement, Count };
};

struct SetSemester
{
    enum : int { Command, Semester, Count };
};

// An imported roster row carries the semester at Password.
struct Insert
{
    enum : int { Command, Table, Name, Password, User, Statement, Semester, Count };
};
using InsertName = Insert;
using InsertAward = Insert;

// The field after Statement is always empty.
struct Modify
{
    enum : int { Command, Table, Columns, Id, Name, User, Statement, Unused, Semester, Count };
};
using ModifyName = Modify;
using ModifyAward = Modify;

struct Delete
{
    enum : int { Command, Table, User, Statement, Count };
};
using DeleteName = Delete;
using DeleteAward = Delete;

} // namespace layout
