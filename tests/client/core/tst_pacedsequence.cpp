/*
 * Checks PacedSequence, which runs a list of steps one at a time with a pause between them and
 * then calls an optional end callback. Each test makes a sequence owned by a plain QObject and
 * watches its steps through captured locals. The data-driven case stops the sequence or deletes
 * its owner from inside a step. The other two check that only the first step runs during start(),
 * and that a second start() replaces the first sequence.
 */
#include "pacedsequence.h"

#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPacedSequence final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepsAndEnd_data();
    void stepsAndEnd();
    void nothingRunsBeforeItsTurn();
    void restartDropsTheOldSteps();
};

// How a sequence of five steps ends when something happens right after one of its steps.
void TestPacedSequence::stepsAndEnd_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("afterStep"); // what happens after the step numbered `at`
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("ran");
    QTest::addColumn<bool>("finished");

    QTest::newRow("all steps, then the end") << 5 << QString() << 0 << 5 << true;
    QTest::newRow("no steps: the end at once") << 0 << QString() << 0 << 0 << true;
    QTest::newRow("stopped after the second") << 5 << u"stop"_s << 2 << 2 << false;
    QTest::newRow("owner gone after the third") << 5 << u"owner gone"_s << 3 << 3 << false;
    QTest::newRow("stopped by the last step") << 5 << u"stop"_s << 5 << 5 << false;
}

void TestPacedSequence::stepsAndEnd()
{
    QFETCH(int, steps);
    QFETCH(QString, afterStep);
    QFETCH(int, at);
    QFETCH(int, ran);
    QFETCH(bool, finished);

    auto *owner = new QObject;
    // Kept apart from owner so the test can tell afterwards whether a step deleted it; the
    // sequence pointer is expected to be null exactly when this one is.
    const QPointer<QObject> ownerAlive(owner);
    QPointer<PacedSequence> sequence(new PacedSequence(owner));
    QList<int> order;
    bool ended = false;
    QList<PacedSequence::Step> list;
    for (int step = 1; step <= steps; ++step) {
        // Captures step by value and everything else by reference, so a step can stop the sequence
        // through the QPointer or delete the owner while it runs.
        list.append([&, step] {
            order.append(step);
            if (step == at && afterStep == u"stop")
                sequence->stop();
            else if (step == at && afterStep == u"owner gone")
                delete owner;
        });
    }
    // Five steps 5 ms apart need about 25 ms, so the 150 ms wait leaves room for every step and
    // the end callback.
    sequence->start(list, 5, [&] { ended = true; });
    QTest::qWait(150); // long enough for every step that could still run

    QList<int> expected;
    for (int step = 1; step <= ran; ++step)
        expected.append(step);
    QCOMPARE(order, expected);
    QCOMPARE(ended, finished);
    QCOMPARE(sequence.isNull(), ownerAlive.isNull());
    if (sequence)
        QVERIFY(!sequence->isRunning());
    // Deletes the owner when no step did, and the sequence with it, as the owner-gone row shows;
    // when a step already deleted it the pointer is null and this does nothing.
    delete ownerAlive.data();
}

void TestPacedSequence::nothingRunsBeforeItsTurn()
{
    QObject owner;
    PacedSequence sequence(&owner);
    int ran = 0;
    // The first step has already run when start() returns, and the 60 s gap keeps the second from
    // running before stop().
    sequence.start({[&] { ++ran; }, [&] { ++ran; }}, 60000);
    QCOMPARE(ran, 1);
    QVERIFY(sequence.isRunning());
    sequence.stop();
    QVERIFY(!sequence.isRunning());
}

void TestPacedSequence::restartDropsTheOldSteps()
{
    QObject owner;
    PacedSequence sequence(&owner);
    QStringList order;
    bool firstEnded = false;
    sequence.start({[&] { order << u"a1"_s; }, [&] { order << u"a2"_s; }}, 20, [&] { firstEnded = true; });
    // Starting again after a1 has run drops a2 and the first end callback, so only b1 and b2
    // follow.
    sequence.start({[&] { order << u"b1"_s; }, [&] { order << u"b2"_s; }}, 5);
    QTRY_VERIFY(!sequence.isRunning());
    QCOMPARE(order, (QStringList{u"a1"_s, u"b1"_s, u"b2"_s}));
    QVERIFY(!firstEnded);
}

QTEST_GUILESS_MAIN(TestPacedSequence)
#include "tst_pacedsequence.moc"
