/*
 * Scans a simulated farm twice through the real window, alters the farm in between, and follows
 * the difference between the scans from the banner to the list sheet, the CSV file, a batch
 * command and a restart. Qt Test runs the slots in the order written, and each step builds on the
 * one before: the sheet opened from the banner stays open for the export and closes with the
 * selection. The firmware and MAC strings noted while the farm changes are what the later steps
 * compare with.
 */
#include "app_window_fixture.h"

#include "i18n/app_locale.h"
#include "miner_farm.h"
#include "mvvm/pc_home/datasource/scan_diff_table_model.h"
#include "mvvm/pc_home/export/home_export.h"
#include "mvvm/pc_home/run_summaries.h"
#include "mvvm/pc_home/scan_diff_presenter.h"
#include "mvvm/pc_home/widgets/scan_diff_banner.h"
#include "mvvm/pc_home/widgets/sheet_page/scan_diff_sheet_page.h"
#include "service/place_service.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

constexpr int kLimitMs = 60000;
const QString kFarm = QStringLiteral("127.97.0.1-20");
// Twice as wide as kFarm: addresses 21 to 40 are asked but silent at first. kAdded and kMovedTo
// lie in that half, so the second scan finds them without a change to the segment.
const QString kSegment = QStringLiteral("127.97.0.1-40");
const QString kGone1 = QStringLiteral("127.97.0.5");
const QString kGone2 = QStringLiteral("127.97.0.6");
const QString kAdded = QStringLiteral("127.97.0.25");
const QString kMovedFrom = QStringLiteral("127.97.0.7");
const QString kMovedTo = QStringLiteral("127.97.0.30");
const QString kUpgraded = QStringLiteral("127.97.0.9");

// A miner with this behaviour stays in the farm but drops each connection, so a scan gets no
// answer from its address. Setting a default MinerBehavior brings it back.
MinerBehavior closing()
{
    MinerBehavior behavior;
    behavior.replyMode = MinerBehavior::ReplyMode::CloseOnAccept;
    return behavior;
}

} // namespace

// The real window over a simulated farm of 20 miners on 127.97.0.x. A first scan, then the farm
// changes as a farm does - two miners go dark, one is added, one gets another address from
// DHCP, one is upgraded - and the second scan's banner, list, export and selection say exactly
// that. The steps run in order on one window.
class TestScanHistoryE2e final : public QObject {
    Q_OBJECT

    AppWindowFixture m_app;
    std::unique_ptr<MinerFarm> m_farm;
    PcHomePage *m_page = nullptr;
    // Filled in while the farm changes and read by the list and export steps, which cannot pass
    // without that step.
    QString m_movedMac;
    QString m_oldFirmware;
    QString m_newFirmware;
    int m_gridTop = -1;

    PcHomeController *home() const { return m_app.home(); }
    ScanDiffBanner *banner() const { return m_page->scanDiffBanner(); }
    // Null while no list is open, which the steps use to wait for the sheet to open or close.
    ScanDiffSheetPage *sheet() const { return m_page->scanDiffPresenter()->sheet(); }
    // Measured from the window's top edge, so a shift caused by anything above the grid shows up.
    int gridTop() const { return m_page->grid()->mapTo(m_app.window(), QPoint(0, 0)).y(); }

    QStringList expectedLines() const
    {
        return {QStringLiteral("Missing|") + kGone1 + QLatin1Char('|'),
                QStringLiteral("Missing|") + kGone2 + QLatin1Char('|'),
                QStringLiteral("New|") + kAdded + QLatin1Char('|'),
                QStringLiteral("Moved|") + kMovedTo + QLatin1Char('|') + kMovedFrom,
                QStringLiteral("Changed|") + kUpgraded + QStringLiteral("||Version: ") + m_oldFirmware +
                    QStringLiteral(" → ") + m_newFirmware};
    }

    // "<kind>|<ip>|<previous ip>" and, for a change, "|<what changed>"; one per line of the list.
    static QStringList lines(const ScanDiffTableModel *model)
    {
        QStringList out;
        for (int row = 0; row < model->rowCount(); ++row) {
            auto cell = [&](int column) { return model->index(row, column).data().toString(); };
            QString line = cell(ScanDiffTableModel::Kind) + QLatin1Char('|') + cell(ScanDiffTableModel::Ip) +
                           QLatin1Char('|') + cell(ScanDiffTableModel::PreviousIp);
            // The fourth field is left out when empty, so a moved miner whose line ends at its
            // previous address is also shown to have no other change.
            if (!cell(ScanDiffTableModel::Changes).isEmpty())
                line += QLatin1Char('|') + cell(ScanDiffTableModel::Changes);
            out.append(line);
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_app.prepareProfile());
        m_farm = std::make_unique<MinerFarm>();
        m_farm->addMiners(kFarm);
        m_farm->start();
        QVERIFY(m_app.openServices());
        PlaceService *places = PlaceService::to();
        QCOMPARE(places->addNetworkSegmentAndExpand(*places->currentPlace(), kSegment, QString()), 40);
        places->scanSettings()->changeThreadDelay(0);
        QVERIFY(m_page = m_app.showWindow());
    }

    void cleanupTestCase()
    {
        m_app.close();
        m_farm.reset();
    }

    void firstScanHasNothingToCompare()
    {
        QVERIFY(!banner()->isShown());
        m_app.scan(kLimitMs);
        QCOMPARE(home()->totalCount(), 20);
        // The comparison may finish after the scan itself, so its result is waited for, not read
        // at once.
        QTRY_VERIFY(home()->scanDiff()); // compared in the background
        QVERIFY(home()->scanDiff()->isFirstScan());
        QCOMPARE(home()->scanDiff()->scan.answeredCount, 20);
        QCOMPARE(home()->scanDiff()->scan.askedCount, 40);
        QVERIFY(!banner()->isShown());
        // Taken while the banner is hidden; the next step compares it with the position once the
        // banner shows.
        m_gridTop = gridTop();
    }

    void theFarmChangesAndTheNextScanSaysExactlyThat()
    {
        m_farm->setBehavior(kGone1, closing());
        m_farm->setBehavior(kGone2, closing());
        m_farm->addMiners(kAdded);
        // Copied before the farm is altered, so the new address can take over the identity of the
        // old one.
        const MinerState moved = m_farm->state(kMovedFrom);
        m_movedMac = moved.mac.toLower();
        m_farm->setBehavior(kMovedFrom, closing());
        m_farm->addMiners(kMovedTo);
        // The same mac and dna make this the same miner at another address; the same model and
        // firmware keep the move free of a reported change.
        m_farm->updateState(kMovedTo, [&moved](MinerState &s) {
            s.mac = moved.mac;
            s.dna = moved.dna;
            s.model = moved.model;
            s.firmwareVersion = moved.firmwareVersion;
        });
        m_oldFirmware = m_farm->state(kUpgraded).firmwareVersion;
        // Keeps the part before the first underscore and replaces the rest: a version "A_B_C"
        // would become "A_abcdef0_abcdef0".
        m_newFirmware = m_oldFirmware.section(QLatin1Char('_'), 0, 0) + QStringLiteral("_abcdef0_abcdef0");
        m_farm->updateState(kUpgraded, [this](MinerState &s) { s.firmwareVersion = m_newFirmware; });

        m_app.scan(kLimitMs);
        // 20 miners, less two gone, plus one added; the moved one leaves one address and answers
        // at another, which makes 19.
        QCOMPARE(home()->totalCount(), 19);
        QTRY_VERIFY(banner()->isShown());
        QCOMPARE(banner()->summary(), QStringLiteral("2 missing · 1 new · 1 moved · 1 changed"));
        // The banner had its room before it had something to say: the rows stayed where they were.
        QCOMPARE(gridTop(), m_gridTop);
    }

    void theBannerOpensTheList()
    {
        QTest::mouseClick(banner()->button(), Qt::LeftButton);
        QTRY_VERIFY(sheet());
        QAbstractItemModelTester tester(sheet()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Sets the same result again now that the tester is attached, so the model's update
        // happens under its checks and must give the same lines.
        sheet()->model()->setResult(*home()->scanDiff());
        QCOMPARE(lines(sheet()->model()), expectedLines());
        // Row 3 is the moved miner, after two missing and one new. The identity is expected in
        // lower case, hence the toLower() when the MAC was noted.
        const QModelIndex moved = sheet()->model()->index(3, ScanDiffTableModel::Identity);
        QCOMPARE(moved.data().toString(), m_movedMac);
    }

    void theListExportsAsCsv()
    {
        const QString path = QDir::current().filePath(QStringLiteral("changes.csv"));
        // The answer has to be in place before the click that asks for the file name.
        m_app.dialogs()->answerSaveFile(path);
        QTest::mouseClick(sheet()->exportButton(), Qt::LeftButton);
        // The file can exist before it is complete, so the exporter must also have finished
        // writing.
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->exporter()->isWriting() && QFile::exists(path), kLimitMs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Drops the byte order mark, which would otherwise stick to the header. The last record
        // ends in a line break too, so the split leaves an empty last piece, taken off next.
        QStringList records = QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"));
        QCOMPARE(records.takeLast(), QString());
        QCOMPARE(records.takeFirst(), QStringLiteral("Change,MAC / DNA,IP,Previous IP,Model,What changed"));
        QCOMPARE(records.size(), 5);
        QVERIFY(records.at(0).startsWith(QStringLiteral("Missing,")));
        QVERIFY(records.at(3).contains(QStringLiteral("Moved,") + m_movedMac + QLatin1Char(',') + kMovedTo +
                                       QLatin1Char(',') + kMovedFrom));
        QVERIFY(records.at(4).endsWith(QStringLiteral("Version: ") + m_oldFirmware + QStringLiteral(" → ") +
                                       m_newFirmware));
    }

    // A missing miner is no longer in the table, but it is selected at its last address: a
    // miner that only missed the scan still gets the LED.
    void selectedForBatchMissingMinersIncluded()
    {
        QTest::mouseClick(sheet()->selectButton(), Qt::LeftButton);
        QTRY_VERIFY(!sheet());
        QStringList selected;
        for (const MachineLogModel &row : home()->selectedRows())
            selected.append(row.ip.value_or(QString()));
        // Same order as the list. The moved miner is selected at its new address alone, so its old
        // one gets no command.
        QCOMPARE(selected, (QStringList{kGone1, kGone2, kAdded, kMovedTo, kUpgraded}));
        QVERIFY(m_page->selectionRow()->isShown());

        // No scan follows, so the table still lacks this miner when the command goes out. kGone2
        // stays closed, which makes four successes and one failure.
        m_farm->setBehavior(kGone1, MinerBehavior{}); // back on the network
        QAbstractButton *ledOn = m_app.actionButton(QStringLiteral("LED ON"));
        QVERIFY(ledOn);
        ledOn->click();
        // Waits on the sum of both lists: five results are due, however they divide.
        QTRY_COMPARE_WITH_TIMEOUT(home()->summaries()->successList().size() + home()->summaries()->failList().size(), 5, kLimitMs);
        QCOMPARE(home()->summaries()->failList(), QStringList{kGone2});
        for (const QString &ip : {kGone1, kAdded, kMovedTo, kUpgraded})
            QVERIFY2(m_farm->state(ip).led, qPrintable(ip));
        QVERIFY(!m_farm->state(kMovedFrom).led);
    }

    // After a restart the banner tells the same, read back from the database.
    void theBannerSurvivesARestart()
    {
        // prepareProfile is not called again, so the stored scans remain. The page pointer must be
        // fetched anew, as the old one belonged to the closed window.
        m_app.close();
        QVERIFY(m_app.openServices());
        QVERIFY(m_page = m_app.showWindow());
        QTRY_VERIFY(banner()->isShown());
        QCOMPARE(banner()->summary(), QStringLiteral("2 missing · 1 new · 1 moved · 1 changed"));
        // And follows the language.
        AppLocale::apply(QStringLiteral("zh"));
        // Retried because the banner may take up the new language a little after the call.
        QTRY_COMPARE(banner()->summary(), QStringLiteral("缺失 2 台 · 新增 1 台 · 换地址 1 台 · 变更 1 台"));
        AppLocale::apply(QStringLiteral("en"));
    }
};

QTEST_MAIN(TestScanHistoryE2e)
#include "test_scan_history_e2e.moc"
