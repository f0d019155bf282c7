/*
 * Checks how messages travel from senders and worker threads through a port to the handler on the
 * receiving thread. Senders queue, and the event loop hands messages over once a handler is
 * installed, so tests that expect a delivery keep events running with the QTRY macros. In these
 * tests the first element of a message is a number and the second its payload. The other tests
 * cover how things end: a stopped worker, a closed or deleted port, and exceptions in a handler or
 * a worker's entry function.
 */
#include "engine/message_port.h"
#include "engine/worker_thread.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <vector>

class TestMessagePort : public QObject {
    Q_OBJECT

private slots:
    void deliversInOrderOnOwnThreadAfterHandlerInstalled()
    {
        MessagePort port;
        auto sender = port.sender();
        // Sent before any handler: they must wait, not vanish.
        QVERIFY(sender.send({0, QStringLiteral("a")}));
        QVERIFY(sender.send({0, QStringLiteral("b")}));
        // Runs the event loop while no handler exists, to show that this does not use up the two
        // waiting messages.
        QCoreApplication::processEvents();

        QStringList got;
        QThread *handlerThread = nullptr;
        port.setHandler([&](const MessagePort::Message &m) {
            got << m.at(1).toString();
            handlerThread = QThread::currentThread();
        });
        QVERIFY(sender.send({1, QStringLiteral("c")}));
        QTRY_COMPARE(got, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        QCOMPARE(handlerThread, QThread::currentThread());
    }

    void workersInterleaveButEachKeepsItsOrder()
    {
        MessagePort port;
        QHash<QString, QList<int>> seen;
        int finished = 0;
        port.setHandler([&](const MessagePort::Message &m) {
            // Tag 1 is the worker's last message. As each worker's order is kept, six of these
            // mean that its 500 numbered messages came before each of them.
            if (m.at(0).toInt() == 1) {
                ++finished;
                return;
            }
            const QVariantList payload = m.at(1).toList();
            seen[payload.at(0).toString()] << payload.at(1).toInt();
        });
        std::vector<std::shared_ptr<WorkerThread>> workers;
        for (int w = 1; w <= 6; ++w) {
            workers.push_back(WorkerThread::start(
                QStringLiteral("w%1").arg(w),
                [](WorkerContext &ctx) {
                    for (int i = 0; i < 500; ++i)
                        ctx.send({0, QVariantList{ctx.name(), i}});
                    ctx.send({1, ctx.name()});
                },
                port.sender()));
        }
        // The counter and the hash need no lock, because the handler runs on this thread while the
        // macro spins the event loop.
        QTRY_COMPARE_WITH_TIMEOUT(finished, 6, 20000);
        for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
            // Workers may mix freely, but within one name the numbers must run 0 to 499 with no
            // gap or repeat.
            QCOMPARE(it->size(), 500);
            for (int i = 0; i < 500; ++i)
                QCOMPARE(it->at(i), i);
        }
    }

    void stoppedWorkerIsSilentEvenForQueuedMessages()
    {
        MessagePort port;
        int delivered = 0;
        // Written by the test thread and read by the worker, hence atomic.
        std::atomic_bool release{false};
        auto worker = WorkerThread::start(
            QStringLiteral("slow"),
            [&release](WorkerContext &ctx) {
                ctx.send({0, 1}); // queued: no handler yet, so it waits in the port
                while (!release.load())
                    QThread::msleep(1);
                QVERIFY(ctx.stopRequested());
                QVERIFY(!ctx.send({0, 2}));
            },
            port.sender());
        // Waits until the message is really in the port; stopping earlier would not test a queued
        // one.
        QTRY_COMPARE(port.pendingCount(), 1);
        // The order matters: the stop comes before the handler, so the waiting message must be
        // dropped, and before the release, so the worker sees the stop request when it leaves its
        // loop.
        worker->stop();
        port.setHandler([&](const MessagePort::Message &) { ++delivered; });
        release = true;
        QVERIFY(worker->wait(5000));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(delivered, 0);
    }

    // The program's end waits for stopped workers still busy (here: in a long exchange).
    void theEndWaitsForStoppedWorkers()
    {
        MessagePort port;
        std::atomic_bool ended{false};
        auto worker = WorkerThread::start(
            QStringLiteral("busy"),
            [&ended](WorkerContext &) {
                QThread::msleep(300);
                ended = true;
            },
            port.sender());
        worker->stop();
        // Gives up the test's handle while the entry function may still be sleeping; waitForAll
        // has to account for the worker without it.
        worker.reset();
        QVERIFY(WorkerThread::waitForAll(5000));
        QVERIFY(ended.load());
        QVERIFY(WorkerThread::waitForAll(0)); // nothing left
    }

    void closedPortDropsEverything()
    {
        MessagePort port;
        int delivered = 0;
        auto sender = port.sender();
        // Accepted while the port is open, then dropped by close(); the send after it is refused
        // with false.
        sender.send({0, 1});
        port.close();
        port.setHandler([&](const MessagePort::Message &) { ++delivered; });
        QVERIFY(!sender.send({0, 2}));
        QCoreApplication::processEvents();
        QCOMPARE(delivered, 0);
    }

    // A handler that throws must neither take the event loop down nor stall the port.
    void throwingHandlerKeepsThePortDelivering()
    {
        MessagePort port;
        QStringList got;
        port.setHandler([&](const MessagePort::Message &m) {
            got << m.at(1).toString();
            // Just the first message throws, after it was recorded, so "b" arriving proves that
            // the queue goes on. The later "c" shows that new sends still trigger delivery.
            if (got.size() == 1)
                throw std::runtime_error("bad message");
        });
        auto sender = port.sender();
        sender.send({0, QStringLiteral("a")});
        sender.send({0, QStringLiteral("b")});
        QTRY_COMPARE(got, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        sender.send({0, QStringLiteral("c")});
        QTRY_COMPARE(got.size(), 3);
    }

    // The handler of a run's last message tears the port down; delivery must not touch it after.
    void handlerMayDeleteItsPort()
    {
        // Created with new because the handler deletes it; the QPointer turns null at that moment
        // and ends the wait below.
        auto *port = new MessagePort;
        QPointer<MessagePort> alive(port);
        int delivered = 0;
        port->setHandler([&](const MessagePort::Message &) {
            ++delivered;
            delete port;
        });
        auto sender = port->sender();
        sender.send({1, QStringLiteral("w1")});
        sender.send({1, QStringLiteral("w2")}); // queued behind: dropped with the port
        QTRY_VERIFY(!alive);
        QCoreApplication::processEvents();
        QCOMPARE(delivered, 1);
        // A sender may outlive its port: sending then reports false.
        QVERIFY(!sender.send({0, 3}));
    }

    void throwingEntryEndsTheWorkerQuietly()
    {
        MessagePort port;
        auto worker = WorkerThread::start(
            QStringLiteral("bad"), [](WorkerContext &) { throw std::runtime_error("boom"); }, port.sender());
        // An exception leaving a thread's function would end the program, so a successful wait
        // shows it was caught.
        QVERIFY(worker->wait(5000));
    }
};

QTEST_GUILESS_MAIN(TestMessagePort)
#include "test_message_port.moc"
