#include "requestqueue.h"

#include <QTest>

namespace {

using Pushes = QList<std::pair<quint64, QByteArray>>; // client, request text ("open"/"close" for the events)

QueueEntry entryFor(quint64 client, const QByteArray &text)
{
    if (text == "open")
        return {QueueEntry::Kind::ConnectionOpened, client, {}, QStringLiteral("127.0.0.1")};
    if (text == "close")
        return {QueueEntry::Kind::ConnectionClosed, client, {}, {}};
    return {QueueEntry::Kind::Request, client, text, {}};
}

QByteArray textOf(const QueueEntry &entry)
{
    switch (entry.kind) {
    case QueueEntry::Kind::ConnectionOpened:
        return "open";
    case QueueEntry::Kind::ConnectionClosed:
        return "close";
    case QueueEntry::Kind::Settled:
        return "settled";
    case QueueEntry::Kind::Request:
        break;
    }
    return entry.text;
}

} // namespace

// A desk with a long queue of its own delays the others by one request at a time, and each desk's
// entries still come in the order they arrived.
class TestRequestQueue final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takeOrder_data();
    void takeOrder();
    void stopDropsWhatWaits();
};

void TestRequestQueue::takeOrder_data()
{
    QTest::addColumn<Pushes>("pushes");
    QTest::addColumn<QByteArrayList>("taken");
    QTest::addColumn<QList<quint64>>("released");

    QTest::newRow("one desk keeps its order")
        << Pushes{{1, "open"}, {1, "a"}, {1, "b"}, {1, "close"}} << QByteArrayList{"open", "a", "b", "close"}
        << QList<quint64>{1, 1};
    QTest::newRow("one entry each is arrival order")
        << Pushes{{1, "a1"}, {2, "b1"}, {3, "c1"}} << QByteArrayList{"a1", "b1", "c1"} << QList<quint64>{1, 2, 3};
    QTest::newRow("a long queue is served in turn with a late desk")
        << Pushes{{1, "a1"}, {1, "a2"}, {1, "a3"}, {1, "a4"}, {2, "b1"}, {2, "b2"}}
        << QByteArrayList{"a1", "b1", "a2", "b2", "a3", "a4"} << QList<quint64>{1, 2, 1, 2, 1, 1};
    QTest::newRow("a desk opening meanwhile waits one turn only")
        << Pushes{{1, "a1"}, {1, "a2"}, {1, "a3"}, {2, "open"}, {2, "b1"}}
        << QByteArrayList{"a1", "open", "a2", "b1", "a3"} << QList<quint64>{1, 1, 2, 1};
    QTest::newRow("close keeps its place after the desk's requests")
        << Pushes{{1, "a1"}, {1, "a2"}, {1, "close"}, {2, "b1"}} << QByteArrayList{"a1", "b1", "a2", "close"}
        << QList<quint64>{1, 2, 1};
}

void TestRequestQueue::takeOrder()
{
    QFETCH(Pushes, pushes);
    QFETCH(QByteArrayList, taken);
    QFETCH(QList<quint64>, released);

    QList<quint64> releases;
    RequestQueue queue([&releases](quint64 client) { releases.append(client); });
    for (const auto &[client, text] : std::as_const(pushes))
        queue.push(entryFor(client, text));
    QByteArrayList order;
    for (qsizetype i = 0; i < pushes.size(); ++i) {
        const std::optional<QueueEntry> entry = queue.take();
        QVERIFY(entry);
        order.append(textOf(*entry));
        queue.done(*entry);
    }
    QCOMPARE(order, taken);
    QCOMPARE(releases, released);
}

void TestRequestQueue::stopDropsWhatWaits()
{
    int releases = 0;
    RequestQueue queue([&releases](quint64) { ++releases; });
    queue.push(entryFor(1, "a"));
    queue.push(entryFor(2, "b"));
    queue.stop();
    QVERIFY(!queue.take());
    queue.push(entryFor(1, "late"));
    QVERIFY(!queue.take());
    QCOMPARE(releases, 0);
}

QTEST_GUILESS_MAIN(TestRequestQueue)
#include "tst_requestqueue.moc"
