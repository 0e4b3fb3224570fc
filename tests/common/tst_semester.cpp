/*
 * Checks the semester helpers. codeOf maps a date to a school year plus A or B. isCode accepts the
 * rows made of a year followed by one capital A or B. schoolYearOf takes the year part of a text
 * whether or not it is a valid code.
 */
#include "semester.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestSemester final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codeOfDate_data();
    void codeOfDate();
    void codes_data();
    void codes();
};

void TestSemester::codeOfDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("code");

    // The school year starts on 1 September. September to February is semester A of the year it
    // began in, and March to August is B of that same school year. So 15 March 2018 gives 2017B,
    // and 15 September 2018 gives 2018A.
    QTest::newRow("1 January") << QDate(2018, 1, 1) << u"2017A"_s;
    QTest::newRow("15 January") << QDate(2018, 1, 15) << u"2017A"_s;
    QTest::newRow("28 February") << QDate(2018, 2, 28) << u"2017A"_s;
    // A leap day falls in A because the switch to B comes on 1 March.
    QTest::newRow("29 February") << QDate(2020, 2, 29) << u"2019A"_s;
    QTest::newRow("1 March") << QDate(2018, 3, 1) << u"2017B"_s;
    QTest::newRow("15 March") << QDate(2018, 3, 15) << u"2017B"_s;
    QTest::newRow("31 August") << QDate(2018, 8, 31) << u"2017B"_s;
    QTest::newRow("1 September") << QDate(2017, 9, 1) << u"2017A"_s;
    QTest::newRow("15 September") << QDate(2018, 9, 15) << u"2018A"_s;
    QTest::newRow("31 December") << QDate(2017, 12, 31) << u"2017A"_s;
}

void TestSemester::codeOfDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, code);
    QCOMPARE(semester::codeOf(date), code);
}

void TestSemester::codes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("year");

    QTest::newRow("A") << u"2017A"_s << true << u"2017"_s;
    QTest::newRow("B") << u"2018B"_s << true << u"2018"_s;
    // schoolYearOf gives the first four characters even where isCode rejects the text, as "201'"
    // shows. An empty text gives an empty year.
    QTest::newRow("lower case") << u"2018b"_s << false << u"2018"_s;
    QTest::newRow("too long") << u"2018AB"_s << false << u"2018"_s;
    QTest::newRow("quote") << u"201'A"_s << false << u"201'"_s;
    QTest::newRow("empty") << QString() << false << QString();
}

void TestSemester::codes()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, year);
    QCOMPARE(semester::isCode(text), valid);
    QCOMPARE(semester::schoolYearOf(text), year);
}

QTEST_GUILESS_MAIN(TestSemester)
#include "tst_semester.moc"
