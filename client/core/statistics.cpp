/*
 * Words a teacher's award totals for a semester and reflows that text into one line.
 * statisticsText joins its parts with tabs. statisticsLine turns tabs into spaces, collapses space
 * runs and drops leading spaces. It puts a word joiner between every two adjacent non-space
 * characters.
 */
#include "statistics.h"

#include "semesterchoices.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace awards {

QString statisticsText(const QString &teacher, const QString &semester, qint64 count, qint64 sum)
{
    const QStringList parts{teacher,
                            u" 在 "_s,
                            semesterTitle(semester),
                            u" 中共获得 "_s,
                            QString::number(count),
                            u" 个奖项，共计"_s,
                            QString::number(sum),
                            u" 元。"_s};
    return parts.join(u'\t');
}

QString statisticsLine(const QString &pastedText)
{
    constexpr QChar WordJoiner(0x2060); // forbids a line break where it stands, and shows nothing
    QString line;
    for (const QChar character : pastedText) {
        // "a\t\tb" becomes "a b", and "ab" becomes a, joiner, b. A trailing space is kept.
        const QChar shown = character == u'\t' ? QChar(u' ') : character;
        if (shown == u' ' && (line.isEmpty() || line.back() == u' '))
            continue; // one space between words
        if (!line.isEmpty() && shown != u' ' && line.back() != u' ')
            line += WordJoiner;
        line += shown;
    }
    return line;
}

bool statisticsShown(const QString &selectedTeacher, const QString &searchSemester, const QString &currentSemester)
{
    // True only when a teacher is chosen and the searched semester is the current one.
    return !selectedTeacher.isEmpty() && searchSemester == currentSemester;
}

} // namespace awards
