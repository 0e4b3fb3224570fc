/*
 * GUI-less table-driven tests of the award module's pure functions: integer parsing and digit
 * checks, the statistics text and when it is shown, splitting award replies into rows and totals,
 * parsing the amounts reply, building amount requests and the saved notice. The helpers build
 * server replies the way the client receives them: GBK-encoded, each value followed by "$$", eight
 * values per award row. Each _data function lists inputs with expected outputs, and its slot
 * checks one row.
 */
#include "amountsreply.h"
#include "amountssaving.h"
#include "awardreply.h"
#include "awardtablemodel.h"
#include "gbk.h"
#include "statistics.h"
#include "wholenumbers.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// An award reply: every value followed by "$$".
QByteArray awardReply(const QStringList &values)
{
    // The last value also gets its "$$", as in real replies.
    QString text;
    for (const QString &value : values)
        text += value + u"$$"_s;
    return gbk::encode(text);
}

QStringList awardRow(const QString &id, const QString &name, const QString &amount)
{
    // Eight fields per row; only the id, name and amount vary, so the totals tests control exactly
    // what is counted.
    return {id, name, u"教师"_s, u"优秀论文"_s, u"一等奖"_s, amount, u"2017A"_s, u"王五"_s};
}

} // namespace

class TestAwardLogic final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leadingInteger_data();
    void leadingInteger();
    void wholeNumbersAndIds_data();
    void wholeNumbersAndIds();
    void statisticsText();
    void statisticsShown_data();
    void statisticsShown();
    void awardReplyRows_data();
    void awardReplyRows();
    void totals_data();
    void totals();
    void amountsReply_data();
    void amountsReply();
    void amountRequests_data();
    void amountRequests();
    void amountsSavedNotice_data();
    void amountsSavedNotice();
};

void TestAwardLogic::leadingInteger_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("value");

    // Spaces may precede an optional sign, digits are read up to the first non-digit, and text
    // with no leading digits yields 0; "150.5" stops at the point and gives 150.
    QTest::newRow("digits") << "100"_ba << qint64(100);
    QTest::newRow("decimal point") << "150.5"_ba << qint64(150);
    QTest::newRow("empty") << QByteArray() << qint64(0);
    QTest::newRow("letters") << "abc"_ba << qint64(0);
    QTest::newRow("digits then letters") << "12元"_ba << qint64(12);
    QTest::newRow("leading spaces") << "  42"_ba << qint64(42);
    QTest::newRow("minus") << "-7"_ba << qint64(-7);
    QTest::newRow("plus") << " +8"_ba << qint64(8);
    // A space between the sign and the digits means no number at all.
    QTest::newRow("space after sign") << "- 3"_ba << qint64(0);
    QTest::newRow("decimal point first") << ".5"_ba << qint64(0);
    // Twenty nines exceed the qint64 range, so the result is clamped to the maximum instead of
    // wrapping.
    QTest::newRow("too long") << "99999999999999999999"_ba << std::numeric_limits<qint64>::max();
}

void TestAwardLogic::leadingInteger()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, value);
    QCOMPARE(awards::leadingInteger(text), value);
}

void TestAwardLogic::wholeNumbersAndIds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wholeNumber");
    QTest::addColumn<bool>("rowId");

    // isWholeNumber accepts one to nine ASCII digits, while isRowId accepts ASCII digits of any
    // length; both refuse signs, spaces, points, quotes and full-width digits.
    QTest::newRow("digits") << u"300"_s << true << true;
    QTest::newRow("zero") << u"0"_s << true << true;
    QTest::newRow("nine digits") << u"123456789"_s << true << true;
    // Ten digits is one past the whole-number limit, yet still a valid row id.
    QTest::newRow("ten digits") << u"1234567890"_s << false << true;
    QTest::newRow("negative") << u"-5"_s << false << false;
    QTest::newRow("plus sign") << u"+5"_s << false << false;
    QTest::newRow("empty") << QString() << false << false;
    QTest::newRow("minus only") << u"-"_s << false << false;
    QTest::newRow("decimal") << u"1.5"_s << false << false;
    QTest::newRow("space") << u" 3"_s << false << false;
    QTest::newRow("apostrophe") << u"1'"_s << false << false;
    QTest::newRow("condition") << u"1 or 1=1"_s << false << false;
    QTest::newRow("full-width digit") << u"１"_s << false << false;
}

void TestAwardLogic::wholeNumbersAndIds()
{
    QFETCH(QString, text);
    QFETCH(bool, wholeNumber);
    QFETCH(bool, rowId);
    QCOMPARE(awards::isWholeNumber(text), wholeNumber);
    QCOMPARE(awards::isRowId(text), rowId);
}

void TestAwardLogic::statisticsText()
{
    // Semester 2017A is spelled out as the school year plus its code in parentheses.
    QCOMPARE(awards::statisticsText(u"张三"_s, u"2017A"_s, 3, 350),
             u"张三\t 在 \t2017—2018学年秋季学期（2017A）\t 中共获得 \t3\t 个奖项，共计\t350\t 元。"_s);
    // Seven tabs give eight parts; a wording change must keep the tab count.
    QCOMPARE(awards::statisticsText(u"张三"_s, u"2017A"_s, 3, 350).split(u'\t').size(), 8);
}

void TestAwardLogic::statisticsShown_data()
{
    QTest::addColumn<QString>("teacher");
    QTest::addColumn<QString>("searchSemester");
    QTest::addColumn<bool>("shown");

    // Shown only when a teacher is chosen and searchSemester equals the current semester 2017A; a
    // year, all years or another semester hide it.
    QTest::newRow("teacher, current semester") << u"张三"_s << u"2017A"_s << true;
    QTest::newRow("no teacher") << QString() << u"2017A"_s << false;
    QTest::newRow("a year") << u"张三"_s << u"2017"_s << false;
    QTest::newRow("every semester") << u"张三"_s << u"<>'非全部年度"_s << false;
    QTest::newRow("other semester") << u"张三"_s << u"2017B"_s << false;
}

void TestAwardLogic::statisticsShown()
{
    QFETCH(QString, teacher);
    QFETCH(QString, searchSemester);
    QFETCH(bool, shown);
    QCOMPARE(awards::statisticsShown(teacher, searchSemester, u"2017A"_s), shown);
}

void TestAwardLogic::awardReplyRows_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("lastName");

    const QStringList two = awardRow(u"1"_s, u"张三"_s, u"100"_s) + awardRow(u"2"_s, u"李四"_s, u"200"_s);
    QTest::newRow("sixteen fields") << awardReply(two) << 2 << u"李四"_s;
    // A trailing part after the last "$$" is not counted as a field.
    QTest::newRow("trailing part") << awardReply(two) + "9" << 2 << u"李四"_s;
    // Fifteen fields make one full row; the incomplete second row is dropped.
    QTest::newRow("fifteen fields") << awardReply(two.first(15)) << 1 << u"张三"_s;
    QTest::newRow("fewer than eight") << awardReply({u"1"_s, u"张三"_s}) << 0 << QString();
    QTest::newRow("empty values") << awardReply(awardRow(u"3"_s, QString(), QString())) << 1 << QString();
}

void TestAwardLogic::awardReplyRows()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, rows);
    QFETCH(QString, lastName);

    AwardTableModel model;
    model.showReply(reply);
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(model.columnCount(), 8);
    // With no rows this asks for row -1; cells outside the table read as an empty string, as the
    // next line checks.
    QCOMPARE(model.cell(rows - 1, awards::NameColumn), lastName);
    QCOMPARE(model.cell(rows, awards::NameColumn), QString());
    if (rows > 0)
        QCOMPARE(model.data(model.index(0, awards::SemesterColumn)).toString(), u"2017A"_s);
    QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), u"奖金(元)"_s);
}

void TestAwardLogic::totals_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("sum");

    const QStringList three{u"张三"_s, u"张三"_s, u"张三"_s};
    QTest::newRow("100 + 200 + 50") << three << QStringList{u"100"_s, u"200"_s, u"50"_s} << qint64(3) << qint64(350);
    // Amounts go through the leading-integer rule: 150.5 counts as 150, plus 10 gives 160.
    QTest::newRow("decimal part ignored")
        << three.first(2) << QStringList{u"150.5"_s, u"10"_s} << qint64(2) << qint64(160);
    QTest::newRow("empty adds 0") << three.first(2) << QStringList{QString(), u"10"_s} << qint64(2) << qint64(10);
    QTest::newRow("non-numeric adds 0") << three.first(2) << QStringList{u"一百"_s, u"10"_s} << qint64(2) << qint64(10);
    QTest::newRow("other teachers left out") << QStringList{u"张三"_s, u"李四"_s, u"张三"_s}
                                             << QStringList{u"100"_s, u"1000"_s, u"50"_s} << qint64(2) << qint64(150);
    // "张三丰" begins with 张三 but is not counted, so names must match whole: count 1, sum 5.
    QTest::newRow("a name that only begins alike")
        << QStringList{u"张三丰"_s, u"张三"_s} << QStringList{u"7"_s, u"5"_s} << qint64(1) << qint64(5);
}

void TestAwardLogic::totals()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, amounts);
    QFETCH(qint64, count);
    QFETCH(qint64, sum);

    QStringList values;
    for (qsizetype i = 0; i < amounts.size(); ++i)
        values += awardRow(u"1"_s, names[i], amounts[i]);
    const awards::AwardTotals totals = awards::totalsOf(awards::awardReplyFields(awardReply(values)), u"张三"_s);
    QCOMPARE(totals.count, count);
    QCOMPARE(totals.sum, sum);
}

void TestAwardLogic::amountsReply_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<QStringList>("amounts");

    // Fields are separated by "$奖励金额$" and read in threes, id, level and amount; three triples
    // give three records.
    QTest::newRow("three levels") << u"1$奖励金额$一等奖$奖励金额$300$奖励金额$2$奖励金额$二等奖$奖励金额$200$奖励金额$"
                                     u"3$奖励金额$三等奖$奖励金额$100$奖励金额$"_s
                                  << QStringList{u"一等奖"_s, u"二等奖"_s, u"三等奖"_s}
                                  << QStringList{u"300"_s, u"200"_s, u"100"_s};
    // A trailing id without its level and amount is dropped.
    QTest::newRow("incomplete record dropped") << u"1$奖励金额$一等奖$奖励金额$300$奖励金额$2$奖励金额$"_s
                                               << QStringList{u"一等奖"_s} << QStringList{u"300"_s};
    QTest::newRow("empty level and amount")
        << u"4$奖励金额$$奖励金额$$奖励金额$"_s << QStringList{QString()} << QStringList{QString()};
}

void TestAwardLogic::amountsReply()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, levels);
    QFETCH(QStringList, amounts);

    const QList<awards::AmountRecord> records = awards::parseAmountsReply(gbk::encode(reply));
    QCOMPARE(records.size(), levels.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        QCOMPARE(records[i].level, levels[i]);
        QCOMPARE(records[i].amount, amounts[i]);
    }
}

void TestAwardLogic::amountRequests_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("request");

    // The amount is quoted, the ID is not; a refused input yields no request, which value_or turns
    // into an empty string.
    QTest::newRow("whole number") << u"3"_s << u"250"_s
                                  << u"修改奖励金额@@工作类别表@@update 工作类别表 set 对应奖金='250' where ID=3"_s;
    QTest::newRow("decimal refused") << u"3"_s << u"25.5"_s << QString();
    QTest::newRow("apostrophe refused") << u"3"_s << u"1',对应奖金='9"_s << QString();
    QTest::newRow("empty refused") << u"3"_s << QString() << QString();
    QTest::newRow("negative refused") << u"3"_s << u"-5"_s << QString();
    QTest::newRow("ten digits refused") << u"3"_s << u"1000000000"_s << QString();
    // The id must pass isRowId, so an id carrying extra text is refused even with a valid amount.
    QTest::newRow("id with a condition refused") << u"3 or 1=1"_s << u"250"_s << QString();
}

void TestAwardLogic::amountRequests()
{
    QFETCH(QString, id);
    QFETCH(QString, amount);
    QFETCH(QString, request);

    QCOMPARE(awards::amountUpdateRequest(id, amount).value_or(QString()), request);
    QCOMPARE(awards::amountsReadRequest(),
             u"读取奖励金额@@工作类别表@@id,奖励等级,对应奖金@@select id,奖励等级,对应奖金 from 工作类别表"_s);
}

void TestAwardLogic::amountsSavedNotice_data()
{
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("refused");
    QTest::addColumn<QStringList>("unsaved");
    QTest::addColumn<QString>("notice");

    // Every notice ends with this request to reconnect.
    const QString reconnect = u"。过10秒钟后，请重新连接一次！"_s;
    QTest::newRow("all saved") << 3 << 0 << QStringList() << u"已保存 3 个奖励等级的金额"_s + reconnect;
    QTest::newRow("rows not sent are named")
        << 1 << 0
        << QStringList{u"一等奖（%1）"_s.arg(awards::unsavedReason(u"1"_s, u"-5"_s)),
                       u"二等奖（%1）"_s.arg(awards::unsavedReason(u"x"_s, u"5"_s))}
        << u"已保存 1 个奖励等级的金额；未保存：一等奖（金额“-5”不是1至9位的整数）、二等奖（ID无效）"_s + reconnect;
    // Saved is sent minus refused: 3 - 2 gives 1, and the refusals are reported separately.
    QTest::newRow("server refusals are not counted as saved")
        << 3 << 2 << QStringList() << u"已保存 1 个奖励等级的金额；服务器拒绝了 2 个"_s + reconnect;
    QTest::newRow("nothing to save") << 0 << 0 << QStringList() << u"已保存 0 个奖励等级的金额"_s + reconnect;
}

void TestAwardLogic::amountsSavedNotice()
{
    QFETCH(int, sent);
    QFETCH(int, refused);
    QFETCH(QStringList, unsaved);
    QFETCH(QString, notice);
    QCOMPARE(awards::amountsSavedNotice({sent, refused, unsaved}), notice);
    // A valid id and amount give an empty reason, which the caller can take as saved.
    QVERIFY(awards::unsavedReason(u"1"_s, u"5"_s).isEmpty());
}

// Only a core application is needed, since no widget is built here.
QTEST_GUILESS_MAIN(TestAwardLogic)
#include "tst_awardlogic.moc"
