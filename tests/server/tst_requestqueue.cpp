#include "requestqueue.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace {

using Pushes = QList<std::pair<quint64, QByteArray>>; // client, request text ("open"/"close" for the events)

// "open" from 127.0.0.1, "open A" from computer A.
QueueEntry entryFor(quint64 client, const QByteArray &text)
{
    if (text == "open")
        return {QueueEntry::Kind::ConnectionOpened, client, {}, QStringLiteral("127.0.0.1")};
    if (text.startsWith("open "))
        return {QueueEntry::Kind::ConnectionOpened, client, {}, QString::fromLatin1(text.mid(5))};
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
    case QueueEntry::Kind::Expelled:
        return "expelled";
    case QueueEntry::Kind::CopyDone:
        return "copy done";
    case QueueEntry::Kind::Request:
        break;
    }
    return entry.text;
}

// What a worker waiting in take() on a thread of its own got: `meanwhile` runs while it waits,
// then `wake` is called.
struct Wakeup
{
    bool slept = false; // it still waited when `meanwhile` was done
    bool woken = false;
    std::optional<QueueEntry> entry;
};

Wakeup takeOnWorker(RequestQueue &queue, const std::function<void()> &meanwhile, const std::function<void()> &wake)
{
    Wakeup result;
    std::unique_ptr<QThread> worker(QThread::create([&] { result.entry = queue.take(); }));
    worker->start();
    meanwhile();
    result.slept = !worker->wait(200);
    wake();
    result.woken = worker->wait(10000);
    if (!result.woken)
        queue.stop();
    worker->wait();
    return result;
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
    void heldBackComputerWaits_data();
    void heldBackComputerWaits();
    void stopDropsWhatWaits();
    void laterPushesWaitForTheirWake();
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
    QTest::newRow("a computer's connections share one turn")
        << Pushes{{1, "open A"}, {2, "open A"}, {3, "open A"}, {4, "open B"}, {1, "a1"},
                  {2, "a2"},     {3, "a3"},     {1, "a4"},     {4, "b1"},     {4, "b2"}}
        << QByteArrayList{"open", "open", "open", "b1", "open", "b2", "a1", "a2", "a3", "a4"}
        << QList<quint64>{4, 4, 1, 2, 3, 1};
    QTest::newRow("within a computer its connections take turns")
        << Pushes{{1, "open A"}, {2, "open A"}, {1, "a1"}, {1, "a2"}, {2, "c1"}, {2, "c2"}}
        << QByteArrayList{"open", "open", "a1", "c1", "a2", "c2"} << QList<quint64>{1, 2, 1, 2};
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

void TestRequestQueue::heldBackComputerWaits_data()
{
    QTest::addColumn<Pushes>("pushes");
    QTest::addColumn<QList<quint64>>("held"); // clients whose requests may not start
    QTest::addColumn<QByteArrayList>("meanwhile");
    QTest::addColumn<QByteArrayList>("afterwards");

    QTest::newRow("another computer goes on")
        << Pushes{{1, "open A"}, {1, "a1"}, {2, "open B"}, {2, "b1"}, {1, "a2"}} << QList<quint64>{1}
        << QByteArrayList{"open", "open", "b1"} << QByteArrayList{"a1", "a2"};
    QTest::newRow("its connections still open and close")
        << Pushes{{1, "open A"}, {1, "a1"}, {2, "open A"}, {2, "close"}} << QList<quint64>{1, 2}
        << QByteArrayList{"open", "open", "close"} << QByteArrayList{"a1"};
    QTest::newRow("every computer held")
        << Pushes{{1, "open A"}, {1, "a1"}, {2, "open B"}, {2, "b1"}} << QList<quint64>{1, 2}
        << QByteArrayList{"open", "open"} << QByteArrayList{"a1", "b1"};
}

// A computer whose replies pile up gets no request started; it waits, keeping its order, until
// the queue is told that may have changed, and nobody else waits for it.
void TestRequestQueue::heldBackComputerWaits()
{
    QFETCH(Pushes, pushes);
    QFETCH(QList<quint64>, held);
    QFETCH(QByteArrayList, meanwhile);
    QFETCH(QByteArrayList, afterwards);

    std::atomic<bool> freed = false;
    RequestQueue queue({}, [&](quint64 client, bool) { return freed || !held.contains(client); });
    for (const auto &[client, text] : std::as_const(pushes))
        queue.push(entryFor(client, text));
    QByteArrayList order;
    for (qsizetype i = 0; i < meanwhile.size(); ++i)
        order.append(textOf(*queue.take()));
    QCOMPARE(order, meanwhile);

    const Wakeup next = takeOnWorker(
        queue, [] {},
        [&] {
            freed = true;
            queue.wake();
        });
    QVERIFY2(next.slept, "a held-back request was started");
    QVERIFY2(next.woken, "the queue was not woken");
    QVERIFY(next.entry);
    order = {textOf(*next.entry)};
    for (qsizetype i = 1; i < afterwards.size(); ++i)
        order.append(textOf(*queue.take()));
    QCOMPARE(order, afterwards);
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

// Entries pushed to be woken for later are there for a worker that is awake, but one that sleeps
// sleeps on until it is told.
void TestRequestQueue::laterPushesWaitForTheirWake()
{
    RequestQueue queue;
    queue.push(entryFor(1, "a"), RequestQueue::Wake::Later);
    QCOMPARE(textOf(*queue.take()), "a");

    const Wakeup next = takeOnWorker(
        queue,
        [&queue] {
            QTest::qWait(50); // the worker waits in take()
            queue.push(entryFor(1, "b"), RequestQueue::Wake::Later);
            queue.push(entryFor(2, "c"), RequestQueue::Wake::Later);
        },
        [&queue] { queue.wakeForLater(); });
    QVERIFY2(next.slept, "a push for later woke the worker");
    QVERIFY2(next.woken, "the worker was not woken");
    QVERIFY(next.entry);
    QCOMPARE(textOf(*next.entry), "b");
    QCOMPARE(textOf(*queue.take()), "c");
}

QTEST_GUILESS_MAIN(TestRequestQueue)
#include "tst_requestqueue.moc"
