/*
 * Checks roster::rosterFromSheet and the ImportPreview model that shows a file's rows before
 * import. rosterFromSheet maps the titles in the sheet's first row to the eight roster cells and
 * fills a missing semester and author from MissingColumnValues. It rejects sheets that cannot be a
 * roster with a message. ImportPreview takes known values through setKnown and rows with their
 * sheet row numbers through setRows, then reports per-row problems and notes, tick state and kept
 * rows. setKnown may come after setRows and then re-marks the rows, and setOtherSemester decides
 * where a row of another semester is stored.
 */
#include "importpreview.h"
#include "rostersheet.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The rows of a file before anything is sent: the columns matched by their titles, the problems
// each row is marked with, and which rows go in.
class TestImportPreview final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnsMatchedByTitle_data();
    void columnsMatchedByTitle();
    void sheetsThatAreNoRoster_data();
    void sheetsThatAreNoRoster();
    void problemsMarked_data();
    void problemsMarked();
    void rowsLeftOutByProblemOrChoice();
    void otherSemesterMarked_data();
    void otherSemesterMarked();
    void shownAsTheSheetHasIt();
};

namespace {

// The template's titles in the order of the eight cells.
const QStringList Header{u"姓名"_s, u"职务"_s, u"学科组"_s, u"兼任"_s, u"年度"_s, u"录入者"_s, u"权限"_s, u"密码"_s};
// Used when the sheet lacks a semester or author column or has a blank cell there; they appear as
// 2017A and 王校长 in the expectations below.
const roster::MissingColumnValues Missing{u"2017A"_s, u"王校长"_s};

roster::ImportRow rowOf(const QStringList &cells)
{
    roster::ImportRow row;
    // value() returns an empty string past the end of the list, so short lists leave the remaining
    // cells empty.
    for (int column = 0; column < roster::ImportColumnCount; ++column)
        row[column] = cells.value(column);
    return row;
}

roster::KnownValues known()
{
    // Posts, subject groups and duties the checks accept, plus 赵六 as a name already on the roster,
    // which the 本学期名单中已有此人 rows rely on.
    return {{u"非职务教师"_s, u"教导处主任"_s}, {u"综合组"_s, u"数学组"_s}, {u"无"_s, u"班主任"_s}, {u"赵六"_s}, {}};
}

// Rows as a sheet gives them, below its header on row 1 and one blank row after the second.
QList<roster::PreviewRow> sheetRows(const QList<QStringList> &rows)
{
    QList<roster::PreviewRow> read;
    for (qsizetype at = 0; at < rows.size(); ++at)
        read.append({rowOf(rows[at]), at < 2 ? at + 2 : at + 3});
    return read;
}

sheets::SheetRead sheetOf(const sheets::Rows &rows)
{
    sheets::SheetRead read;
    // Only the rows are set; every other member keeps its default.
    read.rows = rows;
    return read;
}

} // namespace

void TestImportPreview::columnsMatchedByTitle_data()
{
    QTest::addColumn<sheets::Rows>("sheet");
    QTest::addColumn<QStringList>("stored");

    QTest::newRow("the template's columns")
        << sheets::Rows{Header,
                        {u"张三"_s, u"教导处主任"_s, u"数学组"_s, u"无"_s, u"2017B"_s, u"甲"_s, u"有"_s, u"李四"_s}}
        << QStringList{u"张三"_s, u"教导处主任"_s, u"数学组"_s, u"无"_s, u"2017B"_s, u"甲"_s, u"有"_s, u"李四"_s};
    // Titles match after trimming (' 姓名 '). 管理密码 and 兼任工作 fill the password and duty cells, while
    // ID and 备注 are dropped. The absent group stays empty, absent 权限 becomes 无, and the name ' 张三
    // ' is stored trimmed.
    QTest::newRow("other order, the roster page's titles, an ID and an unknown column")
        << sheets::Rows{{u"ID"_s, u"管理密码"_s, u"备注"_s, u" 姓名 "_s, u"兼任工作"_s, u"职务"_s},
                        {u"7"_s, u"李四"_s, u"x"_s, u" 张三 "_s, u"班主任"_s, u"非职务教师"_s}}
        << QStringList{u"张三"_s, u"非职务教师"_s, {}, u"班主任"_s, u"2017A"_s, u"王校长"_s, u"无"_s, u"李四"_s};
    // With only a name column, semester and author come from Missing, 权限 becomes 无 and the
    // password is the name itself.
    QTest::newRow("only 姓名: the semester, the initializer, 无, the name as password")
        << sheets::Rows{{u"姓名"_s}, {u"张三"_s}}
        << QStringList{u"张三"_s, {}, {}, {}, u"2017A"_s, u"王校长"_s, u"无"_s, u"张三"_s};
    // The second 姓名 column (李四) is ignored. The data row has no cell under 年度, so the semester is
    // filled as if the column were missing.
    QTest::newRow("a column given twice: the first counts")
        << sheets::Rows{{u"姓名"_s, u"姓名"_s, u"年度"_s}, {u"张三"_s, u"李四"_s}}
        << QStringList{u"张三"_s, {}, {}, {}, u"2017A"_s, u"王校长"_s, u"无"_s, u"张三"_s};
    // A whitespace-only or empty 年度 or 录入者 cell also gets the Missing values.
    QTest::newRow("blank 年度 and 录入者 cells, as a missing column")
        << sheets::Rows{Header, {u"张三"_s, u"非职务教师"_s, u"数学组"_s, u"无"_s, u"  "_s, {}, u"无"_s, u"张三"_s}}
        << QStringList{u"张三"_s, u"非职务教师"_s, u"数学组"_s, u"无"_s, u"2017A"_s, u"王校长"_s, u"无"_s, u"张三"_s};
}

void TestImportPreview::columnsMatchedByTitle()
{
    QFETCH(sheets::Rows, sheet);
    QFETCH(QStringList, stored);
    const roster::SheetRoster roster = roster::rosterFromSheet(sheetOf(sheet), Missing);
    QCOMPARE(roster.error, QString());
    QCOMPARE(roster.rows.size(), 1);
    QCOMPARE(QStringList(roster.rows[0].cbegin(), roster.rows[0].cend()), stored);
}

void TestImportPreview::sheetsThatAreNoRoster_data()
{
    QTest::addColumn<sheets::Rows>("sheet");
    QTest::addColumn<QString>("error");
    QTest::newRow("no 姓名 column") << sheets::Rows{{u"名字"_s, u"职务"_s}, {u"张三"_s}}
                                    << u"表格第一行中没有“姓名”列：请使用名单模板的标题行"_s;
    QTest::newRow("header only") << sheets::Rows{Header} << u"表格中只有标题行，没有名单"_s;
    QTest::newRow("empty sheet") << sheets::Rows{} << u"表格是空的"_s;
    // One header plus 5001 name rows is over the limit the message names.
    QTest::newRow("5,001 rows") << sheets::Rows{Header} + sheets::Rows(5001, {u"张三"_s})
                                << u"表格超过 5000 行，请分成几个文件导入"_s;
}

void TestImportPreview::sheetsThatAreNoRoster()
{
    QFETCH(sheets::Rows, sheet);
    QFETCH(QString, error);
    const roster::SheetRoster roster = roster::rosterFromSheet(sheetOf(sheet), Missing);
    QCOMPARE(roster.error, error);
    // Whatever the error, no rows come back with it.
    QVERIFY(roster.rows.isEmpty());
}

void TestImportPreview::problemsMarked_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QList<QStringList>>("problems");
    QTest::addColumn<QString>("storedName"); // of the last row

    // Builds only name, post, group and duty; rowOf leaves the other four cells empty.
    const auto row = [](const QString &name, const QString &post = u"非职务教师"_s, const QString &group = u"综合组"_s,
                        const QString &duty = u"无"_s) {
        return QStringList{name, post, group, duty};
    };
    QTest::newRow("a clean row") << QList<QStringList>{row(u"张三"_s)} << QList<QStringList>{{}} << u"张三"_s;
    QTest::newRow("unknown post") << QList<QStringList>{row(u"张三"_s, u"校长"_s)}
                                  << QList<QStringList>{{u"职务“校长”不在工作类别表中"_s}} << u"张三"_s;
    QTest::newRow("unknown subject group") << QList<QStringList>{row(u"张三"_s, u"非职务教师"_s, u"体育组"_s)}
                                           << QList<QStringList>{{u"学科组“体育组”不在工作类别表中"_s}} << u"张三"_s;
    QTest::newRow("unknown duty") << QList<QStringList>{row(u"张三"_s, u"非职务教师"_s, u"综合组"_s, u"会计"_s)}
                                  << QList<QStringList>{{u"兼任“会计”不在工作类别表中"_s}} << u"张三"_s;
    QTest::newRow("empty post") << QList<QStringList>{row(u"张三"_s, {})} << QList<QStringList>{{u"职务为空"_s}}
                                << u"张三"_s;
    QTest::newRow("empty name") << QList<QStringList>{row({})} << QList<QStringList>{{u"姓名为空"_s}} << QString();
    // A name without Chinese characters is marked and stored as empty, as the storedName column
    // shows.
    QTest::newRow("name without Chinese")
        << QList<QStringList>{row(u"Tom"_s)} << QList<QStringList>{{u"姓名须为汉字"_s}} << QString();
    // The space and the digit are removed from the stored name, and the problem quotes both forms.
    QTest::newRow("unclean name is cleaned")
        << QList<QStringList>{row(u"张 三1"_s)} << QList<QStringList>{{u"姓名“张 三1”含有多余字符，存为“张三”"_s}}
        << u"张三"_s;
    // Only the later row is marked. The note cites the sheet row number of the first 张三, 2, not
    // its index 0.
    QTest::newRow("a name twice: the later row, by the sheet's row number")
        << QList<QStringList>{row(u"张三"_s), row(u"李四"_s), row(u"张三"_s, u"教导处主任"_s)}
        << QList<QStringList>{{}, {}, {u"与第 2 行重名"_s}} << u"张三"_s;
    // Duplicates are found after cleaning: 张三A becomes 张三 and then clashes with sheet row 2.
    QTest::newRow("twice once cleaned")
        << QList<QStringList>{row(u"张三"_s), row(u"张三A"_s)}
        << QList<QStringList>{{}, {u"姓名“张三A”含有多余字符，存为“张三”"_s, u"与第 2 行重名"_s}} << u"张三"_s;
    // The duplicate 李四 at index 2 is sheet row 5, after the blank row. The note cites the first 李四
    // at index 1, sheet row 3.
    QTest::newRow("after the blank sheet row") << QList<QStringList>{row(u"张三"_s), row(u"李四"_s), row(u"李四"_s)}
                                               << QList<QStringList>{{}, {}, {u"与第 3 行重名"_s}} << u"李四"_s;
    const QString long1001 = QString(1001, u'组');
    // A 1001-character group gets two problems. The first says it is unknown, quoting the value
    // cut to 40 characters plus an ellipsis; the second says it is too long against the limit of
    // 1000.
    QTest::newRow("a value longer than the database holds")
        << QList<QStringList>{row(u"张三"_s), QStringList{u"李四"_s, u"非职务教师"_s, long1001, u"无"_s}}
        << QList<QStringList>{{},
                              {u"学科组“"_s + QString(40, u'组') + u"…”不在工作类别表中"_s,
                               u"学科组过长（1001 个字符，最多 1000 个）"_s}}
        << u"李四"_s;
    // The password cell, index 7, is length-checked the same way.
    QTest::newRow("a password whose initials are too long")
        << QList<QStringList>{QStringList{
               u"张三"_s, u"非职务教师"_s, u"综合组"_s, u"无"_s, {}, {}, {}, QString(1001, u'张')}}
        << QList<QStringList>{{u"密码过长（1001 个字符，最多 1000 个）"_s}} << u"张三"_s;
    // Exactly 1000 characters in cell 5 raise nothing, so the limit includes 1000.
    QTest::newRow("1000 characters fit")
        << QList<QStringList>{QStringList{u"张三"_s, u"非职务教师"_s, u"综合组"_s, u"无"_s, {}, QString(1000, u'王')}}
        << QList<QStringList>{{}} << u"张三"_s;
    QTest::newRow("already on the semester's roster")
        << QList<QStringList>{row(u"赵六"_s)} << QList<QStringList>{{u"本学期名单中已有此人"_s}} << u"赵六"_s;
    // Problems on one row keep a fixed order: post, group, duplicate, already on the roster.
    QTest::newRow("several at once") << QList<QStringList>{row(u"赵六"_s), row(u"赵六"_s, u"校长"_s, u"体育组"_s)}
                                     << QList<QStringList>{{u"本学期名单中已有此人"_s},
                                                           {u"职务“校长”不在工作类别表中"_s,
                                                            u"学科组“体育组”不在工作类别表中"_s, u"与第 2 行重名"_s,
                                                            u"本学期名单中已有此人"_s}}
                                     << u"赵六"_s;
}

void TestImportPreview::problemsMarked()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QList<QStringList>, problems);
    QFETCH(QString, storedName);
    ImportPreview preview;
    preview.setKnown(known());
    preview.setRows(sheetRows(rows));
    QList<QStringList> found;
    for (int row = 0; row < preview.rowCount(); ++row)
        found.append(preview.problems(row));
    QCOMPARE(found, problems);
    // Cell 0 of the stored row is the cleaned name, not the text as written.
    QCOMPARE(preview.row(preview.rowCount() - 1)[0], storedName);
    // The problem column joins the first row's problems with a full-width semicolon, and is empty
    // when there are none.
    QCOMPARE(preview.index(0, ImportPreview::ProblemColumn).data().toString(), problems[0].join(u"；"_s));
}

// Rows with problems start unticked; the user's own ticks stay when the roster arrives later.
void TestImportPreview::rowsLeftOutByProblemOrChoice()
{
    ImportPreview preview;
    // Without setKnown only duplicates are marked. The second 张三 at index 3 starts unticked, so
    // rows 0–2 are kept.
    preview.setRows(sheetRows({{u"张三"_s}, {u"李四"_s}, {u"王五"_s}, {u"张三"_s}}));
    QCOMPARE(preview.keptRows(), (QList<int>{0, 1, 2}));

    // The user unticks row 1 and, on the next line, ticks the duplicate row 3 by hand.
    QVERIFY(preview.setData(preview.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(preview.setData(preview.index(3, 0), Qt::Checked, Qt::CheckStateRole));
    // Ticking through any column other than the name column is refused and returns false.
    QVERIFY(!preview.setData(preview.index(2, 1), Qt::Unchecked, Qt::CheckStateRole)); // only 姓名 is ticked
    QCOMPARE(preview.keptRows(), (QList<int>{0, 2, 3}));

    QSignalSpy changed(&preview, &QAbstractItemModel::dataChanged);
    roster::KnownValues onRoster;
    onRoster.rosterNames = {u"王五"_s, u"张三"_s};
    // Setting roster names after the rows re-marks them and emits dataChanged. Row 0 (张三) and row
    // 2 (王五) lose their ticks, row 1 stays unticked by the user, and row 3 keeps the user's tick.
    preview.setKnown(onRoster);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(preview.keptRows(), (QList<int>{3})); // 张三 of row 4 was ticked by the user
    QCOMPARE(preview.index(2, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    // Only the name column carries the checkable flag.
    QVERIFY(preview.flags(preview.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    QVERIFY(!preview.flags(preview.index(0, 1)).testFlag(Qt::ItemIsUserCheckable));
}

void TestImportPreview::otherSemesterMarked_data()
{
    QTest::addColumn<bool>("keepWritten");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("note");
    QTest::newRow("into this semester") << false << u"2017A"_s << u"表中年度为“2016B”，存入本学期 2017A"_s;
    QTest::newRow("kept as written") << true << u"2016B"_s << u"年度“2016B”不是本学期 2017A"_s;
}

// A row of another semester is marked, and still goes in: where to is the user's choice.
void TestImportPreview::otherSemesterMarked()
{
    QFETCH(bool, keepWritten);
    QFETCH(QString, stored);
    QFETCH(QString, note);
    ImportPreview preview;
    roster::KnownValues values = known();
    // With the current semester set, the first row's 2016B differs from it and the second row's
    // 2017A does not.
    values.semester = u"2017A"_s;
    preview.setKnown(values);
    preview.setRows(sheetRows({{u"张三"_s, u"非职务教师"_s, u"综合组"_s, u"无"_s, u"2016B"_s},
                               {u"李四"_s, u"非职务教师"_s, u"综合组"_s, u"无"_s, u"2017A"_s}}));
    // Either choice keeps row 0 ticked and gives it a note, not a problem. Only the stored 年度 and
    // the note's wording differ.
    preview.setOtherSemester(keepWritten ? roster::OtherSemester::AsWritten : roster::OtherSemester::IntoThisSemester);
    QCOMPARE(preview.notes(0), QStringList{note});
    QCOMPARE(preview.notes(1), QStringList());
    QCOMPARE(preview.problems(0), QStringList());
    QCOMPARE(preview.keptRows(), (QList<int>{0, 1}));
    QCOMPARE(preview.row(0)[roster::cell::Semester], stored);
    QCOMPARE(preview.index(0, ImportPreview::SemesterColumn).data().toString(), stored);
    // With no problems, the problem column shows the note text instead.
    QCOMPARE(preview.index(0, ImportPreview::ProblemColumn).data().toString(), note);
    QCOMPARE(preview.rowsWithNotes(), 1);
}

// The user compares the preview with the sheet: the sheet's row numbers, the name as written.
void TestImportPreview::shownAsTheSheetHasIt()
{
    ImportPreview preview;
    preview.setRows(sheetRows({{u"张三"_s}, {u"Tom"_s}, {u"李 四1"_s}}));
    const auto rowNumber = [&](int row) { return preview.headerData(row, Qt::Vertical).toString(); };
    // The vertical header gives the sheet row numbers from sheetRows, so the third row reads 5,
    // not 4.
    QCOMPARE((QStringList{rowNumber(0), rowNumber(1), rowNumber(2)}), (QStringList{u"2"_s, u"3"_s, u"5"_s}));
    QCOMPARE(preview.index(1, ImportPreview::NameColumn).data().toString(), u"Tom"_s);
    QCOMPARE(preview.problems(1), QStringList{u"姓名须为汉字"_s});
    // The name column shows the cell as written, while row() holds the cleaned value that is
    // stored.
    QCOMPARE(preview.index(2, ImportPreview::NameColumn).data().toString(), u"李 四1"_s);
    QCOMPARE(preview.row(2)[roster::cell::Name], u"李四"_s); // what is stored
}

QTEST_GUILESS_MAIN(TestImportPreview)
#include "tst_importpreview.moc"
