/*
 * Splits statement text into tokens: words of letters, digits and underscores, integers,
 * single-quoted texts, and the symbols * , ( ) = and <>. Lexer walks the text once with one
 * position, skipping whitespace and appending tokens. When the text runs out it adds one End
 * token; when a step records a reason, that reason is returned without any tokens.
 */
#include "statementlexer.h"

using namespace Qt::StringLiterals;

namespace {

// isLetterOrNumber accepts any Unicode letter or digit, so an unquoted non-ASCII name is read as
// one word.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

bool isAsciiDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

class Lexer
{
public:
    explicit Lexer(QStringView sql) : m_sql(sql) {}

    LexResult run()
    {
        // Each pass either consumes a character or sets a reason, so the loop ends; blank or empty
        // input yields only the End token.
        while (m_reason.isEmpty()) {
            while (m_pos < m_sql.size() && m_sql[m_pos].isSpace())
                ++m_pos;
            if (m_pos == m_sql.size()) {
                m_tokens.append(Token{});
                return {m_tokens, {}};
            }
            next();
        }
        return {{}, m_reason};
    }

private:
    void next()
    {
        const QChar c = m_sql[m_pos];
        if (c == u'\'')
            readText();
        else if (isWordChar(c))
            readWord();
        else if (c == u'<' && peekIs(1, u'>'))
            addSymbol(2);
        else if (c == u'*' || c == u',' || c == u'(' || c == u')' || c == u'=')
            addSymbol(1);
        else
            refuseCharacter(c);
    }

    bool peekIs(qsizetype offset, QChar c) const { return m_pos + offset < m_sql.size() && m_sql[m_pos + offset] == c; }

    void addSymbol(qsizetype length)
    {
        m_tokens.append(Token{Token::Kind::Symbol, m_sql.mid(m_pos, length).toString(), 0});
        m_pos += length;
    }

    void readWord()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_sql.size() && isWordChar(m_sql[m_pos]))
            ++m_pos;
        const QStringView word = m_sql.mid(start, m_pos - start);
        // Only a word made wholly of ASCII digits is a number: 12ab stays a Word, while 007
        // becomes an Integer with value 7.
        if (!isAsciiDigits(word)) {
            m_tokens.append(Token{Token::Kind::Word, word.toString(), 0});
            return;
        }
        bool ok = false;
        const qint64 value = word.toLongLong(&ok);
        // Digits beyond the qint64 range make toLongLong fail, so the statement is refused rather
        // than wrapped.
        if (!ok)
            m_reason = u"数字太大"_s;
        else
            m_tokens.append(Token{Token::Kind::Integer, word.toString(), value});
    }

    // A quoted text; two quotes in a row stand for one quote inside it.
    void readText()
    {
        QString value;
        ++m_pos;
        for (;;) {
            // Each pass copies up to the next quote; a second quote right after it is an escaped
            // one, so 'it''s' yields it's.
            const qsizetype quote = m_sql.indexOf(u'\'', m_pos);
            if (quote < 0) {
                m_reason = u"引号不成对"_s;
                return;
            }
            value += m_sql.mid(m_pos, quote - m_pos);
            m_pos = quote + 1;
            if (!peekIs(0, u'\''))
                break;
            value += u'\'';
            ++m_pos;
        }
        if (value.size() > MaxValueLength)
            m_reason = u"值太长（超过1000个字符）"_s;
        else
            m_tokens.append(Token{Token::Kind::Text, value, 0});
    }

    void refuseCharacter(QChar c)
    {
        // A single '-' or '/' gets the general reason, not the comment one.
        if (c == u';')
            m_reason = u"不允许多条语句"_s;
        else if ((c == u'-' && peekIs(1, u'-')) || (c == u'/' && peekIs(1, u'*')))
            m_reason = u"不允许注释"_s;
        else
            m_reason = u"语句里有不允许的字符"_s;
    }

    QStringView m_sql;
    qsizetype m_pos = 0;
    QList<Token> m_tokens;
    QString m_reason;
};

} // namespace

LexResult tokenize(QStringView sql)
{
    return Lexer(sql).run();
}
