/*
 * Checks that hashrates are grouped for reading in the grid only, while the stored text stays what
 * sorting and export work on. Both tests save hashrates through the store's DAO and load them into
 * a model of their own. The first compares the shown text with the stored one, cell by cell, and
 * the second sorts the rows and then looks up the same column in the CSV records. init() builds a
 * new store for each run, so the rows of one case never mix with those of another.
 */
#include "farm_store.h"

#include "i18n/app_locale.h"
#include "model/custom_columns_model.h"
#include "mvvm/pc_home/datasource/pc_table_data_source.h"
#include "mvvm/pc_home/datasource/readable_number.h"
#include "mvvm/pc_home/export/home_csv_records.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <memory>

using DS = PcTableDataSource;

// Hashrates read with grouped digits in the grid, while sorting and the CSV export keep
// working on the numbers the miners sent.
class TestReadableCells final : public QObject {
    Q_OBJECT

    std::unique_ptr<FarmStore> m_store;

    // Saves one miner per hashrate under the current place, because the page is loaded for that
    // place.
    void save(const QStringList &hashrates)
    {
        QList<MachineLogModel> rows;
        int n = 1;
        for (const QString &ghs : hashrates) {
            MachineLogModel row;
            row.placeId = m_store->places->currentPlaceId();
            row.ip = QStringLiteral("10.0.0.%1").arg(n);
            // The counter moves on here, after the address has used it, so address and DNA carry
            // the same number and each row has a DNA of its own.
            row.dna = QStringLiteral("dna-%1").arg(n++);
            row.ghsavg = ghs;
            rows << row;
        }
        m_store->logDao->saveBatchMachineLog(rows);
    }

private slots:
    void init()
    {
        AppLocale::apply(QStringLiteral("en"));
        m_store = std::make_unique<FarmStore>();
        QVERIFY(m_store->isValid());
    }

    void cleanup()
    {
        // The models are local to the test functions and are gone by now, so none still points to
        // the store's DAO.
        m_store.reset();
        AppLocale::apply(QStringLiteral("en"));
    }

    // Digits grouped in the language's way; the miner's own digits and decimals untouched;
    // whatever is not a plain number stays as it is.
    void groupsDigits_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        for (const char *language : {"en", "zh"}) {
            // A QByteArray is needed to join the language and the case name with +; two plain C
            // strings cannot be added.
            const QByteArray l(language);
            QTest::newRow(l + " thousands") << language << "13500.12"
                                            << "13,500.12";
            QTest::newRow(l + " millions, no decimals") << language << "1234567"
                                                        << "1,234,567";
            QTest::newRow(l + " below a thousand") << language << "999.5"
                                                   << "999.5";
        }
        QTest::newRow("trailing zeros kept") << "en"
                                             << "120000.50"
                                             << "120,000.50";
        QTest::newRow("negative") << "en"
                                  << "-4500"
                                  << "-4,500";
        // Far more digits than a double can hold. Grouping must work on the characters, since
        // parsing and printing the number again would change its last digits.
        QTest::newRow("no rounding of long numbers") << "en"
                                                     << "12345678901234567890.123456789"
                                                     << "12,345,678,901,234,567,890.123456789";
        // The pieces between blanks are grouped one by one: 4500.1 and 4600 get a comma, 470 is
        // too short for one.
        QTest::newRow("one value per board") << "zh"
                                             << "4500.1 4600 470"
                                             << "4,500.1 4,600 470";
        QTest::newRow("empty") << "en"
                               << ""
                               << "";
        QTest::newRow("exponent kept") << "en"
                                       << "1e308"
                                       << "1e308";
        QTest::newRow("word kept") << "zh"
                                   << "n/a"
                                   << "n/a";
        // Only the number is grouped; the word after the blank is no number and stays.
        QTest::newRow("unit already there kept") << "en"
                                                 << "13500 GH/s"
                                                 << "13,500 GH/s";
        // Two points make this no plain number, so not even the 3000 at its end is grouped.
        QTest::newRow("two points kept") << "en"
                                         << "1.2.3000"
                                         << "1.2.3000";
    }

    void groupsDigits()
    {
        QFETCH(QString, language);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        AppLocale::apply(language);
        // The formatting function is checked alone first, then the same text through a loaded
        // cell, so a failure shows which of the two is wrong.
        QCOMPARE(DS::hashrateText(stored), shown);

        save({stored});
        DS model;
        model.setMachineLogDao(m_store->logDao.get());
        model.loadPage(1, 15);
        QCOMPARE(model.rowCount(), 1);
        const QModelIndex cell = model.index(0, DS::Ghsavg);
        QCOMPARE(cell.data(Qt::DisplayRole).toString(), shown);
        // Export and edit roles return the miner's text untouched; grouped digits must not leak
        // into either.
        QCOMPARE(cell.data(DS::ExportTextRole).toString(), stored);
        QCOMPARE(cell.data(Qt::EditRole).toString(), stored);
    }

    // Sorting compares the numbers, not the grouped texts ("120,000.5" would come before
    // "13,500.12" as text); the export writes the stored numbers under a header with the unit.
    void sortAndExportUseTheNumbers()
    {
        // The last row has no hashrate. It has to come last in both directions, not first as a
        // smallest number would.
        save({QStringLiteral("120000.5"), QStringLiteral("13500.12"), QStringLiteral("9800"), QString()});
        DS model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setMachineLogDao(m_store->logDao.get());
        model.loadPage(1, 15);
        auto shown = [&model] {
            QStringList out;
            for (int r = 0; r < model.rowCount(); ++r)
                out << model.index(r, DS::Ghsavg).data().toString();
            return out;
        };
        model.sort(DS::Ghsavg, Qt::AscendingOrder);
        QCOMPARE(shown(), (QStringList{"9,800", "13,500.12", "120,000.5", ""}));
        model.sort(DS::Ghsavg, Qt::DescendingOrder);
        QCOMPARE(shown(), (QStringList{"120,000.5", "13,500.12", "9,800", ""}));

        // The records come from the DAO, not from the model sorted above, so the sorting in the
        // grid has no part in them.
        const QList<QStringList> csv = HomeCsvRecords::table(m_store->logDao.get(), QString(), CustomColumnsModel());
        // The column is found by its header text, which makes the test independent of the column
        // order.
        const int at = int(csv.first().indexOf(QStringLiteral("Hash avg (GH/s)")));
        QVERIFY2(at >= 0, qPrintable(csv.first().join(QLatin1Char('|'))));
        QStringList exported;
        // Record 0 is the header, so the miners start at 1.
        for (qsizetype r = 1; r < csv.size(); ++r)
            exported << csv.at(r).at(at);
        // Sorted as text to leave the export's row order open. That is why "9800" stands after
        // "13500.12" in the expected list.
        exported.sort();
        QCOMPARE(exported, (QStringList{"", "120000.5", "13500.12", "9800"}));
    }
};

QTEST_MAIN(TestReadableCells)
#include "test_readable_cells.moc"
