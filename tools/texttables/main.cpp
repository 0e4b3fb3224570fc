#include "codetablesource.h"
#include "pinyintablesource.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace Qt::StringLiterals;

// tavrelo_text_tables codes|pinyin OUTPUT: writes one generated source file. It runs on the build
// machine, where Qt converts with ICU; the programs built from its tables need neither.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3 || (arguments[1] != u"codes"_s && arguments[1] != u"pinyin"_s)) {
        std::fprintf(stderr, "usage: tavrelo_text_tables codes|pinyin OUTPUT\n");
        return 2;
    }
    const QString error = arguments[1] == u"codes"_s ? writeCodeTables(arguments[2]) : writePinyinTable(arguments[2]);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "tavrelo_text_tables: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
