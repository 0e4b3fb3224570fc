/*
 * Tests the length-prefixed framing: frame puts a four-byte big-endian length before the body, and
 * FrameParser rebuilds bodies from reads of any size. The parser refuses a zero length and any
 * length above its limit as soon as the header arrives. Bodies completed before a bad header are
 * still delivered, and a parser that has failed refuses everything fed after.
 */
#include "framing.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray header(quint32 length)
{
    // Writes the length by hand, high byte first; char() keeps the low eight bits, so 0x012345
    // becomes 00 01 23 45.
    return QByteArray(1, char(length >> 24)) + char(length >> 16) + char(length >> 8) + char(length);
}

} // namespace

class TestFraming : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frameWritesBigEndianLength();
    void parse_data();
    void parse();
    void failedParserStaysFailed();
};

void TestFraming::frameWritesBigEndianLength()
{
    QCOMPARE(framing::frame("abc"), QByteArray::fromHex("00000003") + "abc");
    // 0x012345 is 74565 bytes, large enough that three header bytes are nonzero.
    const QByteArray big(0x012345, 'x');
    QCOMPARE(framing::frame(big).left(4), QByteArray("\x00\x01\x23\x45", 4));
    QCOMPARE(framing::frame(big).size(), big.size() + 4);
}

// Every row is fed to the parser in the given reads.
void TestFraming::parse_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<quint32>("limit");
    QTest::addColumn<QList<QByteArray>>("expected");
    QTest::addColumn<bool>("sound");

    const QByteArray gbkText = "\xc4\xea\xb6\xc8@@\xb2\xe9\xd1\xaf"; // 年度@@查询
    const QByteArray twoFrames = framing::frame(gbkText) + framing::frame("x");
    // Two frames fed one byte per read, so headers and bodies arrive in pieces.
    QList<QByteArray> byteByByte;
    for (char c : twoFrames)
        byteByByte.append(QByteArray(1, c));

    QTest::newRow("one frame in one read")
        << QList<QByteArray>{framing::frame("hello")} << 100u << QList<QByteArray>{"hello"} << true;
    QTest::newRow("split byte by byte") << byteByByte << 100u << QList<QByteArray>{gbkText, "x"} << true;
    QTest::newRow("several frames in one read")
        << QList<QByteArray>{framing::frame("a") + framing::frame("bb") + framing::frame("ccc")} << 100u
        << QList<QByteArray>{"a", "bb", "ccc"} << true;
    QTest::newRow("frame and a half, then the rest")
        << QList<QByteArray>{framing::frame("first") + framing::frame("second").left(6),
                             framing::frame("second").mid(6)}
        << 100u << QList<QByteArray>{"first", "second"} << true;
    QTest::newRow("header split from body")
        << QList<QByteArray>{header(2), "ok"} << 100u << QList<QByteArray>{"ok"} << true;
    // frame("waiting") is 4 + 7 = 11 bytes; the first 8 hold the header and four body bytes, so
    // nothing is delivered, yet no error occurs.
    QTest::newRow("half a frame waits") << QList<QByteArray>{framing::frame("waiting").left(8)} << 100u
                                        << QList<QByteArray>{} << true;
    QTest::newRow("empty read") << QList<QByteArray>{QByteArray()} << 100u << QList<QByteArray>{} << true;
    // A zero length is an error, not an empty message.
    QTest::newRow("zero length") << QList<QByteArray>{header(0)} << 100u << QList<QByteArray>{} << false;
    // The good frame ahead of the bad header is still delivered.
    QTest::newRow("zero length after a good frame")
        << QList<QByteArray>{framing::frame("good") + header(0)} << 100u << QList<QByteArray>{"good"} << false;
    // Only the header is sent: the length alone is enough to refuse.
    QTest::newRow("one above the limit, refused before the body")
        << QList<QByteArray>{header(101)} << 100u << QList<QByteArray>{} << false;
    QTest::newRow("exactly the limit") << QList<QByteArray>{framing::frame(QByteArray(100, 'L'))} << 100u
                                       << QList<QByteArray>{QByteArray(100, 'L')} << true;
    QTest::newRow("server limit") << QList<QByteArray>{header(framing::ServerRequestLimit + 1)}
                                  << framing::ServerRequestLimit << QList<QByteArray>{} << false;
    QTest::newRow("client limit") << QList<QByteArray>{header(framing::ClientReplyLimit + 1)}
                                  << framing::ClientReplyLimit << QList<QByteArray>{} << false;
    // 0xFFFFFFFF is refused by the limit like any other length above it.
    QTest::newRow("largest length") << QList<QByteArray>{header(0xffffffffu)} << framing::ClientReplyLimit
                                    << QList<QByteArray>{} << false;
}

void TestFraming::parse()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(quint32, limit);
    QFETCH(QList<QByteArray>, expected);
    QFETCH(bool, sound);

    framing::FrameParser parser(limit);
    QList<QByteArray> messages;
    bool ok = true;
    for (const QByteArray &read : std::as_const(reads))
        ok = parser.feed(read, messages) && ok;
    QCOMPARE(messages, expected);
    QCOMPARE(ok, sound);
}

void TestFraming::failedParserStaysFailed()
{
    framing::FrameParser parser(10);
    QList<QByteArray> messages;
    QVERIFY(!parser.feed(header(11), messages));
    // Once failed, even a well-formed frame is refused and delivers nothing.
    QVERIFY(!parser.feed(framing::frame("late"), messages));
    QVERIFY(messages.isEmpty());
}

QTEST_GUILESS_MAIN(TestFraming)
#include "tst_framing.moc"
