/*
 * Checks roster::importRows, which turns tab-separated clipboard text into eight-cell ImportRow
 * values. The first line is dropped as a header. Lines may end in CRLF or LF, and a last row
 * without a line break still counts. Cells that do not fill a whole row are ignored, and cells are
 * kept exactly as copied, spaces and empty ones included.
 */
#include "importcells.h"

#include <QTest>

using namespace Qt::StringLiterals;
using roster::ImportRow;

class TestImportCells final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data();
    void rows();
};

namespace {

// Eight titles, one for each cell of a row.
const QString Header = u"姓名\t职务\t学科组\t兼任\t年度\t录入者\t权限\t密码"_s;

ImportRow row(const QString &name, const QString &password = u"姓名一"_s)
{
    // Fixed values for every cell but the name and the password. The password defaults to the
    // string given here when a row omits it.
    return {name, u"非职务教师"_s, u"综合组"_s, u"无"_s, u"2017A"_s, u"录入者姓名"_s, u"无"_s, password};
}

QString line(const ImportRow &cells)
{
    // Joins a row's cells with tabs in order, the way a copied spreadsheet row looks.
    return QStringList(cells.begin(), cells.end()).join(u'\t');
}

} // namespace

void TestImportCells::rows_data()
{
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QList<ImportRow>>("expected");

    const ImportRow first = row(u"张三"_s);
    const ImportRow second = row(u"李四"_s);
    QTest::newRow("two rows with the final line break")
        << Header + u"\r\n"_s + line(first) + u"\r\n"_s + line(second) + u"\r\n"_s << QList{first, second};
    QTest::newRow("without the final line break") << Header + u"\r\n"_s + line(first) << QList{first};
    QTest::newRow("line feeds only") << Header + u"\n"_s + line(first) + u"\n"_s + line(second) + u"\n"_s
                                     << QList{first, second};
    // After the header come 2×8+3 cells. The last three do not fill a row and are dropped.
    QTest::newRow("8n+3 cells: extra cells ignored")
        << Header + u"\r\n"_s + line(first) + u"\r\n"_s + line(second) + u"\r\na\tb\tc\r\n"_s << QList{first, second};
    QTest::newRow("header only") << Header + u"\r\n"_s << QList<ImportRow>();
    QTest::newRow("part of a header") << u"姓名\t职务\r\n"_s << QList<ImportRow>();
    QTest::newRow("empty clipboard") << QString() << QList<ImportRow>();
    // With no header line, the first data row is consumed as the header, so only the second row
    // comes back.
    QTest::newRow("header missing: first row taken as header")
        << line(first) + u"\r\n"_s + line(second) + u"\r\n"_s << QList{second};

    ImportRow gap = first;
    // Clearing cell 2 leaves the tabs around it, so the empty cell stays at index 2 and later
    // cells do not shift.
    gap[2].clear();
    QTest::newRow("empty middle cell stays in place") << Header + u"\r\n"_s + line(gap) + u"\r\n"_s << QList{gap};

    const ImportRow spaced = row(u" 张三 "_s, u"ab 12"_s);
    QTest::newRow("cells kept as copied") << Header + u"\r\n"_s + line(spaced) + u"\r\n"_s << QList{spaced};
}

void TestImportCells::rows()
{
    QFETCH(QString, copied);
    QFETCH(QList<ImportRow>, expected);
    QCOMPARE(roster::importRows(copied), expected);
}

QTEST_GUILESS_MAIN(TestImportCells)
#include "tst_importcells.moc"
