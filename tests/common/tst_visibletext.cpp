/*
 * Data-driven Qt tests for two text helpers: visibleText, which turns any string into one escaped
 * display line of bounded length, and the gbk functions that either decode bytes strictly or check
 * that a string encodes to whole GBK characters. Each slot pair works the same way: the _data slot
 * declares columns and adds named rows, and the matching test slot fetches one row and compares a
 * single call against the expected column.
 */
#include "gbk.h"
#include "visibletext.h"

#include <QTest>

using namespace Qt::StringLiterals;

// What a desk sends is shown on one line, escaped and cut; what it sends must be whole GBK.
class TestVisibleText final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void visible_data();
    void visible();
    void strictDecoding_data();
    void strictDecoding();
    void wholeCharacters_data();
    void wholeCharacters();
};

void TestVisibleText::visible_data()
{
    QTest::addColumn<QString>("text");
    // The limit bounds the shown characters before the ellipsis, with each escape counting at its
    // full printed length.
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain text kept") << u"张三 select * from 教师名单表"_s << qsizetype(300)
                                     << u"张三 select * from 教师名单表"_s;
    QTest::newRow("a forged line of its own") << u"系统设置表\r\n2026年1月1日0时0分0秒 ◆服务器退出"_s << qsizetype(300)
                                              << u"系统设置表\\r\\n2026年1月1日0时0分0秒 ◆服务器退出"_s;
    // Tab gets a short escape; other C0 controls and DEL are printed as two hex digits.
    QTest::newRow("tab and other controls") << u"a\tb\x01\x1b\x7f"_s << qsizetype(300) << u"a\\tb\\x01\\x1b\\x7f"_s;
    QTest::newRow("C1 control and line separator") << u"a\u0085b\u2028c"_s << qsizetype(300) << u"a\\x85b\\u2028c"_s;
    QTest::newRow("NUL") << QString(QChar(0)) + u"x"_s << qsizetype(300) << u"\\x00x"_s;
    // A text exactly at the limit gets no ellipsis; one character more would add it.
    QTest::newRow("exactly the limit") << QString(5, u'字') << qsizetype(5) << QString(5, u'字');
    QTest::newRow("over the limit cut") << QString(200000, u'x') << qsizetype(300) << QString(300, u'x') + u"…"_s;
    // Worked case: each newline becomes the two characters \n, so a limit of 4 holds two escapes
    // (2 + 2), the remaining eight are dropped and the ellipsis follows.
    QTest::newRow("escapes count towards the limit") << QString(10, u'\n') << qsizetype(4) << u"\\n\\n…"_s;
    // A null string comes back empty, without an ellipsis.
    QTest::newRow("empty") << QString() << qsizetype(300) << QString();
}

void TestVisibleText::visible()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, limit);
    QTEST(visibleText(text, limit), "shown");
}

void TestVisibleText::strictDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readable");

    QTest::newRow("ASCII and whole characters") << gbk::encode(u"张三@@$$2017A"_s) << true;
    // 0x40 and 0x80 are accepted when they follow a lead byte.
    QTest::newRow("trail byte 0x40 and 0x80") << QByteArray("\x81\x40\x81\x80", 4) << true;
    QTest::newRow("0x80 alone, once read as the euro sign") << QByteArray("a\x80$$b", 5) << false;
    QTest::newRow("0xFF") << QByteArray("\xff\xa1", 2) << false;
    QTest::newRow("lead byte at the end") << QByteArray("ab\xb6", 3) << false;
    QTest::newRow("lead byte before an ASCII control") << QByteArray("\xa1\x20", 2) << false;
    QTest::newRow("trail byte 0x7F") << QByteArray("\xb6\x7f", 2) << false;
    QTest::newRow("trail byte 0xFF") << QByteArray("\xb6\xff", 2) << false;
    // Four-byte sequences are refused, so decoding accepts two-byte GBK only.
    QTest::newRow("GB18030 four-byte character") << QByteArray("\x81\x30\x81\x30", 4) << false;
}

void TestVisibleText::strictDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readable);
    // Only whether a value came back is compared, not the decoded text.
    QCOMPARE(gbk::decode(bytes).has_value(), readable);
}

void TestVisibleText::wholeCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");

    QTest::newRow("Chinese and ASCII") << u"张三 教导处主任 2017A ◆"_s << true;
    // The euro sign would go out as the lone byte 0x80, which strict decoding refuses, so the text
    // is not whole.
    QTest::newRow("euro sign, written back as the single byte 0x80") << u"奖€"_s << false;
    QTest::newRow("character outside GBK") << u"张\U0001F600"_s << false;
    QTest::newRow("GB18030-only character") << u"\u00A0"_s << false;
    // An empty string counts as whole.
    QTest::newRow("empty") << QString() << true;
}

void TestVisibleText::wholeCharacters()
{
    QFETCH(QString, text);
    QTEST(gbk::isWhole(text), "whole");
}

QTEST_GUILESS_MAIN(TestVisibleText)
#include "tst_visibletext.moc"
