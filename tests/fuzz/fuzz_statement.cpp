#include "targets.h"

#include "boundsql.h"
#include "gbk.h"
#include "protocol.h"
#include "statementparser.h"
#include "statementshapes.h"

#include <cstdlib>

// Whatever the text, a statement that is accepted must come out as SQL made of the schema's own
// words and placeholders: no byte of a value may reach the SQL text.
int fuzzStatement(const std::uint8_t *data, std::size_t size)
{
    const QString text = gbk::decodeLenient(QByteArrayView(data, static_cast<qsizetype>(size)));
    const ParseResult result = parseStatement(text);
    if (!result.statement) {
        if (result.reason.isEmpty())
            std::abort();
        return 0;
    }
    static const QString commands[] = {proto::cmd::ReadRoster, proto::cmd::ReadAwards, proto::cmd::Login,
                                       proto::cmd::InsertName, proto::cmd::ModifyName, proto::cmd::DeleteAward};
    // A refusal always says why.
    for (const QString &command : commands) {
        const Outcome shape = checkShape(command, *result.statement);
        if (shape.failed() && shape.reason().isEmpty())
            std::abort();
    }
    const BoundSql bound = toBoundSql(*result.statement);
    if (bound.sql.contains(u'\'') || bound.sql.contains(u';') || bound.sql.contains(QLatin1String("--")))
        std::abort();
    displayText(*result.statement);
    return 0;
}
