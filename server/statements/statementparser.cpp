#include "statementparser.h"

using namespace Qt::StringLiterals;

ParseResult parseStatement(QStringView)
{
    return {std::nullopt, u"语句格式不符"_s};
}
