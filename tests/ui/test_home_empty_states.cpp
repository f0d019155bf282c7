/*
 * Brings a farm into each state that leaves the home table empty and checks the reason, the
 * picture, the line and the button that follow. init() builds a FarmStore and a PcHomeController
 * on its services; arrange() then changes farm, segments, rows or filters through them. The tests
 * hand the controller's reason to a separate HomeEmptyState, since no home page exists here to
 * join the two. Further cases cover the button signals, a rescan without segments, long search
 * texts and the translations.
 */
#include "farm_store.h"

#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"
#include "i18n/tr.h"
#include "miner_farm.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/widgets/home_empty_state.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Upper limit for waiting on a real scan; the wait ends as soon as the scan does.
constexpr int kRunLimitMs = 60000;
// Nobody listens there: a scan of it finds no miner.
const QString kDeadSegment = QStringLiteral("127.104.200.1-3");

// Ways to end up with an empty table. There are more of them than reasons in the rows below: the
// last three all lead to NoMatch and differ only in their line.
enum class Situation { NoFarm, NoSegment, NotScanned, NoAnswer, Search, AbnormalOnly, SearchAndAbnormal };

} // namespace

// Both enums travel through the test's data table, which needs them known as meta types. The macro
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Situation)
Q_DECLARE_METATYPE(HomeEmptyReason)

// The empty table tells why it is empty: the home controller decides the reason from the farm,
// its segments, its scans and the filters; the empty state shows the picture, the line and the
// button for it. Real place service and database of a sandboxed profile.
class TestHomeEmptyStates final : public QObject {
    Q_OBJECT

    std::unique_ptr<FarmStore> m_store;
    // Built on raw pointers to services that m_store owns, so it must be destroyed before the
    // store.
    std::unique_ptr<PcHomeController> m_home;

    PcHomeController *home() const { return m_home.get(); }

    // Healthy miners 127.104.1.1 .. n of the current place.
    void storeRows(int n)
    {
        // Each row has its own address and dna, and all belong to the current place. They carry no
        // sign of a fault, so the abnormal filter hides every one of them.
        QList<MachineLogModel> rows;
        for (int i = 1; i <= n; ++i) {
            MachineLogModel row;
            row.ip = QStringLiteral("127.104.1.%1").arg(i);
            row.dna = QStringLiteral("dna-%1").arg(i);
            row.placeId = m_store->places->currentPlaceId();
            rows << row;
        }
        m_store->logDao->saveBatchMachineLog(rows);
    }

    void enableSegment()
    {
        // Uses the current place without a check, so it may be called only while a farm exists.
        m_store->places->addNetworkSegmentAndExpand(*m_store->places->currentPlace(), kDeadSegment, QString());
    }

    // Turns the state left by init() into the wanted one. It works on top of what is there, so it
    // is meant to run once for each fresh store.
    void arrange(Situation situation)
    {
        switch (situation) {
        case Situation::NoFarm:
            // The farm is removed through the place service, and the controller is then told to
            // read its data again.
            m_store->places->doDelPlace(*m_store->places->currentPlace());
            home()->refreshDataSource();
            break;
        // Nothing to do: the farm that init() provides has no segment switched on.
        case Situation::NoSegment:
            break;
        case Situation::NotScanned:
            enableSegment();
            break;
        case Situation::NoAnswer:
            enableSegment();
            // Runs a real scan of three addresses where nobody listens. The check that it has
            // started matters, because the wait below would otherwise end at once on a scan that
            // never ran.
            home()->reScan();
            QVERIFY(home()->isScanning());
            QTRY_VERIFY_WITH_TIMEOUT(!home()->isScanning(), kRunLimitMs);
            break;
        case Situation::Search:
            storeRows(3);
            home()->onSubmitted(QStringLiteral("10.9"));
            break;
        case Situation::AbnormalOnly:
            storeRows(3);
            home()->setAbnormalOnly(true);
            break;
        case Situation::SearchAndAbnormal:
            storeRows(3);
            // This search matches the second row; it is the abnormal filter that removes it. The
            // message therefore has to name both filters.
            home()->onSubmitted(QStringLiteral("127.104.1.2"));
            home()->setAbnormalOnly(true);
            break;
        }
    }

private slots:
    void initTestCase()
    {
        MinerFarm::raiseOpenFileLimit();
        AppLocale::apply(QStringLiteral("en"));
    }

    void init()
    {
        m_store = std::make_unique<FarmStore>();
        QVERIFY(m_store->isValid());
        m_home =
            std::make_unique<PcHomeController>(m_store->places.get(), m_store->logDao.get(), m_store->scanIpDao.get());
        // The lifecycle calls are made by hand, onInit() before onReady(), because no page hosts
        // the controller in this test.
        home()->onInit();
        home()->onReady();
    }

    void cleanup()
    {
        // The controller goes first, while the services it points to still exist.
        m_home.reset();
        m_store.reset();
    }

    void reasonLineAndAction_data()
    {
        QTest::addColumn<Situation>("situation");
        QTest::addColumn<HomeEmptyReason>("reason");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("action");
        QTest::newRow("no farm") << Situation::NoFarm << HomeEmptyReason::NoFarm << "empty_no_farm.png"
                                 << "No farm yet: add one in the farm settings."
                                 << "Open farm settings";
        QTest::newRow("no segment") << Situation::NoSegment << HomeEmptyReason::NoSegment << "empty_no_segment.png"
                                    << "No IP segment is switched on for this farm."
                                    << "Open IP segments";
        QTest::newRow("never scanned") << Situation::NotScanned << HomeEmptyReason::NotScanned << "empty_data.png"
                                       << "Not scanned yet. Press Rescan to find the miners."
                                       << "Rescan";
        QTest::newRow("nobody answered") << Situation::NoAnswer << HomeEmptyReason::NoAnswer << "empty_no_answer.png"
                                         << "No miner answered the last scan: check the segments and the network."
                                         << "Rescan";
        // The line quotes the search text, which is why setReason() gets the text along with the
        // reason.
        QTest::newRow("search") << Situation::Search << HomeEmptyReason::NoMatch << "empty_no_match.png"
                                << "No miner matches “10.9”."
                                << "Clear filters";
        QTest::newRow("abnormal only") << Situation::AbnormalOnly << HomeEmptyReason::NoMatch << "empty_no_match.png"
                                       << "No abnormal miner on this farm."
                                       << "Clear filters";
        QTest::newRow("search, abnormal only")
            << Situation::SearchAndAbnormal << HomeEmptyReason::NoMatch << "empty_no_match.png"
            << "No abnormal miner matches “127.104.1.2”."
            << "Clear filters";
    }
    void reasonLineAndAction()
    {
        QFETCH(Situation, situation);
        QFETCH(HomeEmptyReason, reason);
        QFETCH(QString, picture);
        QFETCH(QString, line);
        QFETCH(QString, action);
        arrange(situation);
        // Checked first, since the reason only has a meaning for a table without rows.
        QCOMPARE(home()->dataSource()->rowCount(), 0);
        QCOMPARE(home()->emptyReason(), reason);

        HomeEmptyState state;
        // Passes on the search that was applied and the filter flag; with the reason alone the
        // three NoMatch rows could not get different lines.
        state.setReason(home()->emptyReason(), home()->appliedSearch(), home()->abnormalOnly());
        QCOMPARE(state.pictureName(), picture);
        QCOMPARE(state.message(), line);
        // A reason without an action hides the button; the check works both ways.
        QCOMPARE(state.actionButton()->isHidden(), action.isEmpty());
        if (!action.isEmpty())
            QCOMPARE(state.actionButton()->text(), action);
    }

    // Each button asks for its own way out, and "clear filters" brings the farm's rows back
    // with the search box emptied.
    void actionsReachTheirTargets()
    {
        HomeEmptyState state;
        QSignalSpy farm(&state, &HomeEmptyState::farmSettingsPressed);
        QSignalSpy segments(&state, &HomeEmptyState::segmentSettingsPressed);
        QSignalSpy clear(&state, &HomeEmptyState::clearFiltersPressed);
        QSignalSpy rescan(&state, &HomeEmptyState::rescanPressed);
        // Only this signal is wired to the controller. The other three are merely counted, so
        // clicking them opens nothing and starts no scan.
        connect(&state, &HomeEmptyState::clearFiltersPressed, home(), &PcHomeController::clearFilters);
        // It is one and the same button: each call to setReason() changes which signal the next
        // click sends.
        state.setReason(HomeEmptyReason::NoFarm);
        QTest::mouseClick(state.actionButton(), Qt::LeftButton);
        state.setReason(HomeEmptyReason::NoSegment);
        QTest::mouseClick(state.actionButton(), Qt::LeftButton);
        state.setReason(HomeEmptyReason::NoAnswer);
        QTest::mouseClick(state.actionButton(), Qt::LeftButton);
        QCOMPARE(farm.size(), 1);
        QCOMPARE(segments.size(), 1);
        QCOMPARE(rescan.size(), 1);

        // Both filters are set over three stored rows, so the click has two filters to undo.
        storeRows(3);
        home()->onSubmitted(QStringLiteral("10.9"));
        home()->setAbnormalOnly(true);
        state.setReason(home()->emptyReason(), home()->appliedSearch(), home()->abnormalOnly());
        QTest::mouseClick(state.actionButton(), Qt::LeftButton);
        QCOMPARE(clear.size(), 1);
        // Still the three clicks from above: clearing the filters sent none of the other signals.
        QCOMPARE(farm.size() + segments.size() + rescan.size(), 3);
        QVERIFY(!home()->abnormalOnly());
        QVERIFY(home()->searchText().isEmpty());
        // The rows are back without a call to refresh here, so clearFilters() reloads the table
        // itself.
        QCOMPARE(home()->dataSource()->rowCount(), 3);
        QCOMPARE(home()->totalCount(), 3);
    }

    // Rescan on a farm with no segment switched on: no run shows under the warning (no
    // "0 / 0" and Stop), and the warning leads to the segments.
    void rescanWithoutSegmentLeadsToThem()
    {
        ScriptedDialogs dialogs;
        // The queued "yes" takes the button that leads to the segments.
        dialogs.answerConfirm(true);
        // Counts changes of the scanning state. A run that started and stopped again at once would
        // leave isScanning() false, but it would show here.
        QSignalSpy scanning(home(), &PcHomeController::isScanningChanged);
        home()->reScan();
        QVERIFY(!home()->isScanning());
        QCOMPARE(scanning.size(), 0);
        QCOMPARE(dialogs.questions().size(), 1);
        const ScriptedDialogs::Question &asked = dialogs.questions().first();
        QCOMPARE(asked.kind, ScriptedDialogs::Kind::Confirm);
        QCOMPARE(asked.message, QStringLiteral("This farm has no enabled IP segment: add or enable one in Settings"));
        QCOMPARE(asked.buttons.value(0), QStringLiteral("Open IP segments"));
        // The queued answer was used up, so the one question was really answered with "yes".
        QCOMPARE(dialogs.pendingAnswers(), 0);
        // The home page's own way to the segments was taken (no shell here to show them).
        QVERIFY(m_store->box->logText().contains(QStringLiteral("打开网段设置")));
    }

    // A search text that would not fit the line is cut; its characters are shown as typed.
    void longSearchIsCut()
    {
        HomeEmptyState state;
        // 3 + 60 + 4 = 67 characters with tags around the digits. The first 20 of them, "<b>" and
        // 17 nines, have to appear in the message unchanged.
        const QString typed = QStringLiteral("<b>%1</b>").arg(QString(60, QLatin1Char('9')));
        state.setReason(HomeEmptyReason::NoMatch, typed);
        QVERIFY(state.message().contains(typed.left(20)));
        QVERIFY(state.message().size() < typed.size() + 30);
    }

    // Every line and button exists in both languages (a missing row shows its key instead).
    void everyTextInBothLanguages()
    {
        QStringList keys;
        for (HomeEmptyReason reason :
             {HomeEmptyReason::NoFarm, HomeEmptyReason::NoSegment, HomeEmptyReason::NoMatch,
              HomeEmptyReason::NotScanned, HomeEmptyReason::NoAnswer, HomeEmptyReason::Scanning}) {
            keys << HomeEmptyState::messageKey(reason, false, false) << HomeEmptyState::messageKey(reason, true, false)
                 << HomeEmptyState::messageKey(reason, true, true);
            // A reason may come without a button; its empty key is left out, as there is no text
            // to look up.
            if (!HomeEmptyState::actionKey(reason).isEmpty())
                keys << HomeEmptyState::actionKey(reason);
        }
        // Reasons can share a text, and each one needs checking only once per language.
        keys.removeDuplicates();
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("zh")}) {
            AppLocale::apply(language);
            for (const QString &key : keys) {
                // The keys are Chinese; the named ones ("首页空-...") are never shown as they are.
                const bool shownAsKey = Tr::t(key) == key;
                QVERIFY2(!Tr::t(key).isEmpty(), qPrintable(key));
                // A key shown as it is passes only in Chinese and only without a hyphen, because a
                // plain Chinese key may be its own wording. In English any key shown as it is
                // means a missing row.
                QVERIFY2(!shownAsKey || (language == QLatin1String("zh") && !key.contains(QLatin1Char('-'))),
                         qPrintable(language + QLatin1Char(' ') + key));
            }
        }
        AppLocale::apply(QStringLiteral("en"));
    }
};

QTEST_MAIN(TestHomeEmptyStates)
#include "test_home_empty_states.moc"
