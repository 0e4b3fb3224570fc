/*
 * Recognizes four statement forms from the lexer's tokens and fills a Statement. The forms are:
 * select [distinct] columns or * from table [where] [order by column [asc]]; insert into table
 * (columns) values (texts); update table set column = text, ... [where]; and delete from table
 * where. Parser walks the tokens with one position, matching keywords case-insensitively and
 * replacing table and column words with the schema's spelling. The first failure's reason is kept
 * and returned, and parseStatement runs the lexer first, stopping on its reason.
 */
#include "statementparser.h"

#include "protocol.h"
#include "schema.h"
#include "statementlexer.h"

using namespace Qt::StringLiterals;

namespace {

// Reasons never echo the statement's own words: a refusal text goes back to the client, and
// a marker inside it would make the client take it for a reply.
const QString BadShape = u"语句格式不符"_s;

// Matches a word case-insensitively against the four protocol tables and returns their spelling,
// or empty for any other word.
QString canonicalTable(const QString &word)
{
    for (const QString &table :
         {proto::table::Roster, proto::table::Awards, proto::table::WorkCategories, proto::table::Settings}) {
        if (word.compare(table, Qt::CaseInsensitive) == 0)
            return table;
    }
    return {};
}

// Columns are looked up in the given table, so the table must be known first; an empty table or an
// unknown word gives empty.
QString canonicalColumn(const QString &table, const QString &word)
{
    for (const QString &column : schema::columnsOf(table)) {
        if (word.compare(column, Qt::CaseInsensitive) == 0)
            return column;
    }
    return {};
}

class Parser
{
public:
    explicit Parser(QList<Token> tokens) : m_tokens(std::move(tokens)) {}

    ParseResult run()
    {
        Statement statement;
        // expectEnd refuses any trailing tokens, such as a desc after order by.
        if (parseStatement(statement) && expectEnd())
            return {statement, {}};
        return {std::nullopt, m_reason};
    }

private:
    bool parseStatement(Statement &s)
    {
        if (acceptKeyword(u"select"))
            return parseSelect(s);
        if (acceptKeyword(u"insert"))
            return parseInsert(s);
        if (acceptKeyword(u"update"))
            return parseUpdate(s);
        if (acceptKeyword(u"delete"))
            return parseDelete(s);
        // Any other first word, including the End token of an empty statement, gets the general
        // reason.
        return fail(BadShape);
    }

    bool parseSelect(Statement &s)
    {
        s.kind = Statement::Kind::Select;
        s.distinct = acceptKeyword(u"distinct");
        // Column words are held until after from, because canonicalColumn needs s.table, which
        // stays empty until parseTable runs.
        QStringList written;
        if (!acceptSymbol(u"*")) {
            do {
                if (peek().kind != Token::Kind::Word)
                    return fail(BadShape);
                written.append(take().text);
            } while (acceptSymbol(u","));
        }
        if (!expectKeyword(u"from") || !parseTable(s))
            return false;
        for (const QString &word : written) {
            const QString column = canonicalColumn(s.table, word);
            if (column.isEmpty())
                return fail(u"不认识的列名"_s);
            s.columns.append(column);
        }
        if (acceptKeyword(u"where") && !parseConditions(s))
            return false;
        if (acceptKeyword(u"order")) {
            if (!expectKeyword(u"by") || !parseColumn(s, s.orderBy))
                return false;
            // Ascending is the only order, so asc is optional.
            acceptKeyword(u"asc");
        }
        return true;
    }

    bool parseInsert(Statement &s)
    {
        s.kind = Statement::Kind::Insert;
        if (!expectKeyword(u"into") || !parseTable(s) || !expectSymbol(u"("))
            return false;
        do {
            QString column;
            if (!parseColumn(s, column))
                return false;
            s.columns.append(column);
        } while (acceptSymbol(u","));
        if (!expectSymbol(u")") || !expectKeyword(u"values") || !expectSymbol(u"("))
            return false;
        do {
            SqlValue value;
            // Inserted values must be quoted texts; a bare integer is refused with the general
            // reason.
            if (!parseText(value))
                return false;
            s.values.append(value);
        } while (acceptSymbol(u","));
        if (!expectSymbol(u")"))
            return false;
        // fail returns false, so this is true only when the counts match: two columns with three
        // values are refused.
        return s.values.size() == s.columns.size() || fail(u"列数与值数不一致"_s);
    }

    bool parseUpdate(Statement &s)
    {
        s.kind = Statement::Kind::Update;
        if (!parseTable(s) || !expectKeyword(u"set"))
            return false;
        do {
            Assignment assignment;
            if (!parseColumn(s, assignment.column) || !expectSymbol(u"=") || !parseText(assignment.value))
                return false;
            s.assignments.append(assignment);
        } while (acceptSymbol(u","));
        // The where clause is optional here, while parseDelete requires it.
        return !acceptKeyword(u"where") || parseConditions(s);
    }

    bool parseDelete(Statement &s)
    {
        s.kind = Statement::Kind::Delete;
        return expectKeyword(u"from") && parseTable(s) && expectKeyword(u"where") && parseConditions(s);
    }

    bool parseConditions(Statement &s)
    {
        do {
            Condition condition;
            if (!parseCondition(s, condition))
                return false;
            s.where.append(condition);
        } while (acceptKeyword(u"and"));
        return true;
    }

    // The key column is compared with a bare integer only, every other column with quoted text.
    bool parseCondition(const Statement &s, Condition &condition)
    {
        if (!parseColumn(s, condition.column))
            return false;
        // The column is compared in its canonical spelling, so Id, ID and id all take this branch
        // after parseColumn.
        if (condition.column == schema::col::Id) {
            if (!acceptSymbol(u"=") || peek().kind != Token::Kind::Integer)
                return fail(u"编号只能写成“id=整数”"_s);
            condition.value = SqlValue{SqlValue::Kind::Integer, {}, take().integer};
            return true;
        }
        if (acceptSymbol(u"="))
            condition.op = Condition::Op::Equal;
        else if (acceptSymbol(u"<>"))
            condition.op = Condition::Op::NotEqual;
        else if (acceptKeyword(u"like"))
            condition.op = Condition::Op::Like;
        else
            return fail(BadShape);
        // An integer after a non-key column fails here with the general reason.
        return parseText(condition.value);
    }

    bool parseTable(Statement &s)
    {
        if (peek().kind != Token::Kind::Word)
            return fail(BadShape);
        s.table = canonicalTable(take().text);
        return !s.table.isEmpty() || fail(u"不认识的表名"_s);
    }

    bool parseColumn(const Statement &s, QString &column)
    {
        if (peek().kind != Token::Kind::Word)
            return fail(BadShape);
        column = canonicalColumn(s.table, take().text);
        return !column.isEmpty() || fail(u"不认识的列名"_s);
    }

    bool parseText(SqlValue &value)
    {
        if (peek().kind != Token::Kind::Text)
            return fail(BadShape);
        value = SqlValue{SqlValue::Kind::Text, take().text, 0};
        return true;
    }

    // m_pos never passes the End token, because accept only skips Word and Symbol tokens and take
    // leaves End in place, so this index stays in range.
    const Token &peek() const { return m_tokens[m_pos]; }

    // The End token is never consumed, so peek() always has a token to look at.
    Token take() { return peek().kind == Token::Kind::End ? peek() : m_tokens[m_pos++]; }

    bool acceptKeyword(QStringView keyword)
    {
        // Keywords are matched case-insensitively, so SELECT and Select both match.
        if (peek().kind != Token::Kind::Word || peek().text.compare(keyword, Qt::CaseInsensitive) != 0)
            return false;
        ++m_pos;
        return true;
    }

    bool acceptSymbol(QStringView symbol)
    {
        if (peek().kind != Token::Kind::Symbol || peek().text != symbol)
            return false;
        ++m_pos;
        return true;
    }

    bool expectKeyword(QStringView keyword) { return acceptKeyword(keyword) || fail(BadShape); }
    bool expectSymbol(QStringView symbol) { return acceptSymbol(symbol) || fail(BadShape); }
    bool expectEnd() { return peek().kind == Token::Kind::End || fail(BadShape); }

    // Keeps the earliest reason. Always returning false lets callers write return ok ||
    // fail(reason).
    bool fail(const QString &reason)
    {
        if (m_reason.isEmpty())
            m_reason = reason;
        return false;
    }

    QList<Token> m_tokens;
    qsizetype m_pos = 0;
    QString m_reason;
};

} // namespace

ParseResult parseStatement(QStringView sql)
{
    LexResult lexed = tokenize(sql);
    // A lexer refusal is returned as it stands; the parser never sees a partial token list.
    if (!lexed.reason.isEmpty())
        return {std::nullopt, lexed.reason};
    return Parser(std::move(lexed.tokens)).run();
}
