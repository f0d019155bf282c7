/*
 * Checks two list helpers of HiUtils: cutting a list into contiguous shards, and dropping rows
 * whose IP came before. Qt Test runs init() and cleanup() around each data row as well as each
 * plain test, so every case has its own sandbox and can count log lines from its own call alone.
 */
#include "settings_sandbox.h"

#include "utils/hi_utils.h"

#include <QTest>

#include <memory>

class TestHiUtilsList : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_box;

    // Each value equals its index, so a lost, repeated or reordered item shows once the shards are
    // joined again.
    static QList<int> numbers(int count)
    {
        QList<int> list;
        for (int i = 0; i < count; ++i)
            list.append(i);
        return list;
    }

    static ScanIpModel row(qint64 id, const std::optional<QString> &ip)
    {
        ScanIpModel r;
        r.id = id;
        r.ip = ip;
        r.port = 4028;
        return r;
    }

private slots:
    void init() { m_box = std::make_unique<SettingsSandbox>(); }
    void cleanup() { m_box.reset(); }

    void splitList_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<bool>("logsFailure");

        // The shard size is the length divided by the count, rounded up: 250 / 8 = 31.25 gives 32,
        // seven full shards take 224 and the last gets the remaining 26.
        QTest::newRow("250 in 8: seven of 32, one of 26")
            << 250 << 8 << QList<int>{32, 32, 32, 32, 32, 32, 32, 26} << false;
        QTest::newRow("1000 in 4") << 1000 << 4 << QList<int>{250, 250, 250, 250} << false;
        QTest::newRow("3 in 8: three of one") << 3 << 8 << QList<int>{1, 1, 1} << false;
        // 9 / 4 rounds up to 3, which uses up the list after three shards. The count is an upper
        // limit, and no empty shards are added to reach it.
        QTest::newRow("9 in 4: three of three") << 9 << 4 << QList<int>{3, 3, 3} << false;
        QTest::newRow("5 in 1") << 5 << 1 << QList<int>{5} << false;
        QTest::newRow("empty list") << 0 << 4 << QList<int>{} << false;
        QTest::newRow("0 shards") << 10 << 0 << QList<int>{} << true;
        QTest::newRow("negative shards") << 10 << -3 << QList<int>{} << true;
    }

    void splitList()
    {
        QFETCH(int, length);
        QFETCH(int, count);
        QFETCH(QList<int>, sizes);
        QFETCH(bool, logsFailure);

        const QList<int> list = numbers(length);
        const QList<QList<int>> shards = HiUtils::splitList(list, count);

        QList<int> got;
        QList<int> joined;
        for (const QList<int> &shard : shards) {
            got.append(int(shard.size()));
            joined.append(shard);
        }
        QCOMPARE(got, sizes);
        // A refused count gives no shards, so there is nothing to join and compare with the ten
        // input items.
        if (!logsFailure)
            QCOMPARE(joined, list); // contiguous slices, in order, nothing lost
        QCOMPARE(m_box->logText().count(QStringLiteral("[splitList]出现异常 - ")), logsFailure ? 1 : 0);
    }

    void removeDuplicatesKeepsFirstOfEachIp()
    {
        const QList<ScanIpModel> rows{row(1, QStringLiteral("127.0.0.1")),
                                      row(2, QStringLiteral("127.0.0.2")),
                                      row(3, std::nullopt),
                                      row(4, QStringLiteral("127.0.0.1")),
                                      row(5, QStringLiteral("127.0.0.3")),
                                      row(6, QStringLiteral("127.0.0.2"))};
        const QList<ScanIpModel> unique = HiUtils::removeDuplicates(rows);
        QList<qint64> ids;
        for (const ScanIpModel &r : unique)
            ids.append(*r.id);
        // Row 3 has no IP and is dropped outright, not kept as a distinct value; rows 4 and 6
        // repeat the IPs of rows 1 and 2.
        QCOMPARE(ids, (QList<qint64>{1, 2, 5}));
        QVERIFY(HiUtils::removeDuplicates({}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHiUtilsList)
#include "test_hi_utils_list.moc"
