#include "descriptorlimit.h"

#include <QTest>

// How many connections the server takes for the open-file limit the system gives it.
class TestDescriptorLimit final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cap_data();
    void cap();
    void limitInForce();
};

void TestDescriptorLimit::cap_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("connections");
    QTest::newRow("no limit to read (Windows sockets)") << 0 << 4096;
    QTest::newRow("Linux's usual soft limit") << 1024 << 864;
    QTest::newRow("a raised hard limit") << 524288 << 4096;
    QTest::newRow("a tiny limit still takes one") << 16 << 1;
}

void TestDescriptorLimit::cap()
{
    QFETCH(int, limit);
    QFETCH(int, connections);
    QCOMPARE(descriptors::connectionCapFor(limit), connections);
}

// What this system gives: a cap between one and a school's many times over.
void TestDescriptorLimit::limitInForce()
{
    const int cap = descriptors::connectionCapFor(descriptors::raiseLimit());
    QVERIFY2(cap >= 1 && cap <= 4096, qPrintable(QString::number(cap)));
#if defined(Q_OS_WIN)
    QCOMPARE(cap, 4096);
#endif
}

QTEST_GUILESS_MAIN(TestDescriptorLimit)
#include "tst_descriptorlimit.moc"
