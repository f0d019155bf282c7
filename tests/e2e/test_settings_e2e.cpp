/*
 * Drives one real window by mouse clicks and typed keys, and checks the widgets as well as the
 * services and database rows behind them. Qt Test runs the slots in the order they are declared,
 * and they share the window, the profile, the simulated miners and m_northId. The farm made first
 * owns the segment, the segment feeds the scan, and the trigger decides which rows come out hot.
 * Later slots delete the segment and restart the window on the same profile. A slot that is moved,
 * or run by itself, lacks the state it builds on.
 */
#include "app_window_fixture.h"

#include "db/scan_ip_dao.h"
#include "engine/auto_scan_timer.h"
#include "engine/farm_session.h"
#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"
#include "miner_farm.h"
#include "mvvm/pc_home/datasource/pc_table_data_source.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "mvvm/pc_home/widgets/custom_data_pager.h"
#include "mvvm/pc_home/widgets/home_bottom_bar.h"
#include "mvvm/pc_home/widgets/home_header_row.h"
#include "mvvm/pc_home/widgets/pc_data_grid.h"
#include "mvvm/pc_home/widgets/pc_grid_table_view.h"
#include "mvvm/pc_navigator/pc_navigator_controller.h"
#include "mvvm/pc_setting/basic/basic_setting.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "mvvm/pc_setting/pc_setting_page.h"
#include "mvvm/pc_setting/place/place_setting.h"
#include "mvvm/pc_setting/place/scan_ip_setting.h"
#include "mvvm/pc_setting/setting_sheet_presenter.h"
#include "mvvm/pc_setting/widgets/setting_choice.h"
#include "mvvm/pc_setting/widgets/setting_nav_button.h"
#include "mvvm/pc_setting/widgets/setting_table.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "style/theme.h"
#include "utils/hi_cache.h"
#include "widget/switch_widget.h"
#include "widget/text_form_widget.h"
#include "widget/text_widget.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Bounds the two slow jobs, storing a segment and scanning it. The other QTRY waits keep Qt Test's
// default limit.
constexpr int kLimitMs = 60000;
// The same text sets up the simulated miners, is typed into the segment form, and is the key under
// which the stored addresses are counted.
const QString kRange = QStringLiteral("127.70.1.1-60");
// Both lie well inside kRange. A table in address order would show them as rows 8 and 43, so
// finding them on top shows that they were moved there.
const QStringList kHot{QStringLiteral("127.70.1.9"), QStringLiteral("127.70.1.44")};

// Sorts its own copy, so that two lists can be compared without regard to order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// The real window on a fresh, empty profile, over a simulated farm of 60 miners on
// 127.70.1.x: the operator configures the whole farm from the settings screen, scans it from
// the home page, deletes the segment again, and finds every choice still there after a
// restart. The steps run in order on one window, as an operator would go through them.
class TestSettingsE2e final : public QObject {
    Q_OBJECT

    AppWindowFixture m_app;
    // Started before the window and released after it closes, so the miners answer for as long as
    // the window may ask.
    std::unique_ptr<MinerFarm> m_farm;
    // Set by addAFarmAndMakeItCurrent() and read by later slots to count addresses and to check
    // the current farm after the restart.
    QString m_northId;

    // Searched for on each call instead of being kept, because choicesSurviveARestart() closes the
    // window and opens it again. The result can be null until the page exists, which goTo() allows
    // for.
    PcSettingPage *settingsPage() const { return m_app.window()->findChild<PcSettingPage *>(); }
    // Dereferences the page unchecked, so call it only after goTo(kSetting) has succeeded.
    PcSettingController *settings() const { return settingsPage()->controller(); }
    PcHomePage *homePage() const { return m_app.page(); }
    PcHomeController *home() const { return m_app.home(); }
    PlaceService *places() const { return PlaceService::to(); }

    // Used for the first start and for the restart. The services must be open before the window is
    // shown. As in the other helpers, a failed QVERIFY leaves only the helper itself, and the
    // calling slot carries on.
    void startWindow()
    {
        QVERIFY(m_app.openServices());
        QVERIFY(m_app.showWindow());
    }

    // Switches through the navigator controller, not by a click, and then waits until the page is
    // visible. Any destination other than kSetting is taken to be the home page.
    void goTo(int destination)
    {
        ServiceRegistry::find<PcNavigatorController>()->handleScreenChanged(destination);
        if (destination == PcNavigatorController::kSetting)
            QTRY_VERIFY(settingsPage() && settingsPage()->isVisible());
        else
            QTRY_VERIFY(homePage()->isVisible());
    }

    // One index picks both the button and the stacked page, so the category constants, the buttons
    // and the pages must keep the same order.
    void openCategory(int index)
    {
        QTest::mouseClick(settingsPage()->categoryButtons().at(index), Qt::LeftButton);
        QCOMPARE(settingsPage()->pages()->currentIndex(), index);
    }

    QWidget *currentCategoryPage() const { return settingsPage()->pages()->currentWidget(); }

    // The "Add New" button of the category on display, pressed as the operator does.
    QWidget *pressAddAndGetSheet()
    {
        // Hidden buttons are found by findChildren() too, hence the visibility test. If several
        // match, the last one wins.
        QAbstractButton *add = nullptr;
        for (QPushButton *button : currentCategoryPage()->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Add New") && button->isVisible())
                add = button;
        }
        // A function that returns a value can't use QVERIFY, so a missing button is passed on as
        // null for the caller to check.
        if (!add)
            return nullptr;
        QTest::mouseClick(add, Qt::LeftButton);
        // Read right after the click without waiting, so the sheet has to open within the click
        // itself.
        return settingsPage()->sheets()->topContent();
    }

    // The tests pick fields by position in this list, so a field added to a sheet shifts the ones
    // after it.
    static QList<TextFormWidget *> inputs(QWidget *sheet) { return sheet->findChildren<TextFormWidget *>(); }

    static void type(TextFormWidget *input, const QString &text)
    {
        QLineEdit *edit = input->lineEdit();
        // With the old text selected, the first key replaces it. That is how the second segment
        // typed in addASegmentOfSixtyAddresses() takes the place of the first.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Returns the first match, visible or not, or null when no button has the text.
    static QPushButton *buttonWithText(QWidget *root, const QString &text)
    {
        for (QPushButton *button : root->findChildren<QPushButton *>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }

    // Only presses the button. Callers wait for the sheet to close, since saving may go on after
    // the click.
    void save(QWidget *sheet)
    {
        QPushButton *save = buttonWithText(sheet, QStringLiteral("Save"));
        QVERIFY(save);
        QTest::mouseClick(save, Qt::LeftButton);
    }

    // Asks the database directly, so the check doesn't depend on what the settings table shows.
    static int storedAddresses(const QString &placeId, const QString &segment)
    {
        return DbService::to()->scanIpDao()->selectCount(segment, placeId);
    }

    QStringList pageIps() const { return m_app.pageIps(); }

    void rescan()
    {
        // A click on a disabled button does nothing, so wait until it is enabled. The scan itself
        // is not awaited here.
        QPushButton *button = homePage()->headerRow()->rescanButton();
        QTRY_VERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_app.prepareProfile());

        m_farm = std::make_unique<MinerFarm>();
        m_farm->addMiners(kRange);
        // 45 °C is above the 40 °C limit set later by the trigger. The other 58 miners keep their
        // default state.
        for (const QString &ip : kHot)
            m_farm->updateState(ip, [](MinerState &s) { s.ambientTemp = 45; });
        m_farm->start();
        startWindow();
    }

    void cleanupTestCase()
    {
        // The window goes first, so that it isn't left running over miners that are already gone.
        m_app.close();
        m_farm.reset();
    }

    // The fresh profile already has one farm, "My Farm", so adding "North" makes two. Adding
    // doesn't switch farms: the current one changes only when the row is clicked.
    void addAFarmAndMakeItCurrent()
    {
        goTo(PcNavigatorController::kSetting);
        QCOMPARE(HiCache::getInstance()->getInt(QString(HiCache::tempUnitKey)), std::optional<int>(1));
        openCategory(PcSettingController::kPlace);
        QWidget *sheet = pressAddAndGetSheet();
        QVERIFY(sheet);
        type(inputs(sheet).at(0), QStringLiteral("North"));
        save(sheet);
        QTRY_VERIFY(!settingsPage()->sheets()->topSheet());
        QCOMPARE(places()->placeList().size(), 2);
        m_northId = places()->placeList().last().id.value();
        QCOMPARE(m_northId.size(), 32);
        QCOMPARE(places()->currentPlaceName(), QStringLiteral("My Farm"));

        SettingTable *table = settingsPage()->placeSetting()->findChild<SettingTable *>();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 2);
        QWidget *row = table->row(1);
        // Clicks 3 pixels from the left edge at half height, instead of the centre that
        // mouseClick() uses by default.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(3, row->height() / 2));
        QTRY_COMPARE(places()->currentPlaceId(), m_northId);
        // The home page's bottom bar follows at once.
        QVERIFY(homePage()->bottomBar()->placeText()->text().endsWith(QStringLiteral(": North")));
    }

    void addASegmentOfSixtyAddresses()
    {
        openCategory(PcSettingController::kScanIp);
        QWidget *sheet = pressAddAndGetSheet();
        QVERIFY(sheet);
        // The last character is the letter O, not a zero. The error must show while typing, before
        // Save is pressed.
        type(inputs(sheet).at(0), QStringLiteral("127.70.1.1-6O"));
        // The error names the forms that are taken.
        QVERIFY2(inputs(sheet).at(0)->errorText().startsWith(QStringLiteral("Not an IP segment. Accepted forms:")),
                 qPrintable(inputs(sheet).at(0)->errorText()));
        type(inputs(sheet).at(0), kRange);
        QVERIFY(inputs(sheet).at(0)->errorText().isEmpty());
        save(sheet);
        // Storing the addresses goes on after the click, so the long limit applies to this wait,
        // and the sheet is checked for closing afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(!settings()->farms()->isAddingSegment(), kLimitMs);
        QTRY_VERIFY(!settingsPage()->sheets()->topSheet());
        // The range includes both ends, so 1 to 60 gives 60 stored rows.
        QCOMPARE(storedAddresses(m_northId, kRange), 60);
        QCOMPARE(places()->currentEnableSegment(), QStringList{kRange});
        SettingTable *table = settingsPage()->scanIpSetting()->findChild<SettingTable *>();
        QCOMPARE(table->rowCount(), 1);
    }

    void addAPoolConfiguration()
    {
        openCategory(PcSettingController::kPool);
        QWidget *sheet = pressAddAndGetSheet();
        QVERIFY(sheet);
        const QList<TextFormWidget *> fields = inputs(sheet);
        // Texts and fields are paired by position below, so a different number of fields must stop
        // the test before the loop.
        QCOMPARE(fields.size(), 6);
        const FarmOptions &farm = m_farm->options();
        const QStringList texts{QStringLiteral("Farm pools"), farm.poolWorker,     farm.poolUrls.at(0),
                                farm.poolUrls.at(1),          farm.poolUrls.at(2), QStringLiteral("x")};
        for (int i = 0; i < fields.size(); ++i)
            type(fields.at(i), texts.at(i));
        save(sheet);
        QTRY_VERIFY(!settingsPage()->sheets()->topSheet());
        QCOMPARE(places()->pools()->poolList().size(), 1);
        QCOMPARE(places()->pools()->poolList().first().worker, std::optional<QString>(farm.poolWorker));
    }

    void addATemperatureTriggerInFahrenheit()
    {
        openCategory(PcSettingController::kBasic);
        // The unit comes first because the trigger value typed below is read in the unit in force.
        QVERIFY(settingsPage()->basicSetting()->unitChoice()->pick(PcSettingController::kFahrenheit));
        QCOMPARE(TriggerSection::getTempUnit(), QStringLiteral("°F"));

        openCategory(PcSettingController::kWarning);
        QWidget *sheet = pressAddAndGetSheet();
        QVERIFY(sheet);
        const QList<SettingChoice *> choices = sheet->findChildren<SettingChoice *>();
        QVERIFY(choices.size() >= 2);
        QVERIFY(choices.at(0)->pick(QStringLiteral("2"))); // ambient temperature
        QVERIFY(choices.at(1)->pick(QStringLiteral("1"))); // greater than
        QList<TextFormWidget *> fields = inputs(sheet);
        // The value field shows up only after both choices are made. The list is fetched again
        // inside the condition because QTRY_VERIFY evaluates it on every attempt.
        QTRY_VERIFY((fields = inputs(sheet)).size() == 1 && fields.first()->isVisible());
        type(fields.first(), QStringLiteral("104"));
        save(sheet);
        QTRY_VERIFY(!settingsPage()->sheets()->topSheet());
        const QList<TriggerModel> triggers = places()->triggers()->currPlaceTriggerList();
        QCOMPARE(triggers.size(), 1);
        // The trigger is stored in Celsius with two decimals: (104 - 32) * 5 / 9 = 40.00. The
        // description converts it back to the chosen unit.
        QCOMPARE(triggers.first().triggerValue, std::optional<QString>(QStringLiteral("40.00")));
        QCOMPARE(TriggerSection::triggerDescription(triggers.first()),
                 QStringLiteral("Ambient Temperature Greater than 104.00 °F"));
    }

    void rescanFindsSixtyMinersTheHotOnesFirst()
    {
        goTo(PcNavigatorController::kHome);
        rescan();
        // Wait for the start first. Otherwise the next wait could pass before the scan has begun.
        QTRY_VERIFY_WITH_TIMEOUT(home()->isScanning(), kLimitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!home()->isScanning(), kLimitMs);
        QVERIFY(m_app.dialogs()->questions().isEmpty());
        QCOMPARE(homePage()->bottomBar()->pager()->totalCount(), 60);
        // Only the pair is fixed, not which of the two comes first.
        QCOMPARE(sorted(pageIps().mid(0, 2)), sorted(kHot));
        const QColor orange = QColor::fromRgba(PcTableDataSource::abnormalIpColor);
        for (int row = 0; row < 4; ++row) {
            const QVariant fill = home()->dataSource()->index(row, PcTableDataSource::Ip).data(Qt::BackgroundRole);
            // Rows 0 and 1 must be orange, rows 2 and 3 must not. A row with no fill at all also
            // counts as not orange.
            QCOMPARE(fill.isValid() && fill.value<QColor>() == orange, row < 2);
        }
    }

    // Theme, language and unit chosen in the settings re-render the home table at once.
    void basicChoicesRerenderTheHomeTable()
    {
        PcTableDataSource *source = home()->dataSource();
        const int row = int(pageIps().indexOf(kHot.first()));
        QVERIFY(row >= 0);
        const QString fahrenheit = source->index(row, PcTableDataSource::Temp).data().toString();
        // 45 °C * 9 / 5 + 32 = 113, shown with two decimals in Fahrenheit. The same cell reads
        // plain "45" in Celsius.
        QCOMPARE(fahrenheit, QStringLiteral("113.00"));
        QVERIFY(source->headerData(PcTableDataSource::Temp, Qt::Horizontal).toString().contains(QStringLiteral("°F")));

        goTo(PcNavigatorController::kSetting);
        openCategory(PcSettingController::kBasic);
        BasicSetting *basic = settingsPage()->basicSetting();
        QVERIFY(basic->unitChoice()->pick(PcSettingController::kCelsius));
        // The row is looked up again, so the check still holds if the change of unit reorders the
        // table.
        QCOMPARE(source->index(int(pageIps().indexOf(kHot.first())), PcTableDataSource::Temp).data().toString(),
                 QStringLiteral("45"));
        QVERIFY(source->headerData(PcTableDataSource::Temp, Qt::Horizontal).toString().contains(QStringLiteral("°C")));

        // Holds the header of the Status column, to compare after switching to Chinese and back.
        const QString englishIp = source->headerData(PcTableDataSource::Status, Qt::Horizontal).toString();
        QVERIFY(basic->languageChoice()->pick(QStringLiteral("zh")));
        QCOMPARE(AppLocale::language(), QStringLiteral("zh"));
        QVERIFY(source->headerData(PcTableDataSource::Status, Qt::Horizontal).toString() != englishIp);
        QTRY_COMPARE(settingsPage()->categoryButtons().first()->text(), QStringLiteral("基础设置"));
        // English has to be restored, since later slots compare dialog titles and messages with
        // English text.
        QVERIFY(basic->languageChoice()->pick(QStringLiteral("en")));
        QCOMPARE(source->headerData(PcTableDataSource::Status, Qt::Horizontal).toString(), englishIp);

        PcGridTableView *view = homePage()->grid()->mainView();
        QVERIFY(basic->themeChoice()->pick(QStringLiteral("Dark")));
        QVERIFY(Theme::instance()->isDark());
        // The colour is copied while the dark theme is on, because the view's palette changes with
        // the next pick.
        const QColor darkBase = view->palette().color(QPalette::Base);
        QVERIFY(basic->themeChoice()->pick(QStringLiteral("Light")));
        QVERIFY(!Theme::instance()->isDark());
        QVERIFY(view->palette().color(QPalette::Base) != darkBase);
        QVERIFY(view->palette().color(QPalette::Base).lightness() > darkBase.lightness());
    }

    void deletingTheSegmentDropsItsAddresses()
    {
        // There is no goTo() here: the slot before leaves the settings page on display.
        openCategory(PcSettingController::kScanIp);
        // The answer must be set before the click, because the dialog is raised while the click is
        // being handled.
        m_app.dialogs()->answerConfirm(true);
        QToolButton *remove = settingsPage()->scanIpSetting()->deleteButton(0);
        QVERIFY(remove);
        QTest::mouseClick(remove, Qt::LeftButton);
        QTRY_COMPARE(storedAddresses(m_northId, kRange), 0);
        QCOMPARE(m_app.dialogs()->questions().last().kind, ScriptedDialogs::Kind::Confirm);
        QCOMPARE(m_app.dialogs()->questions().last().message, QStringLiteral("Confirm to delete?"));
        QVERIFY(places()->segmentList().isEmpty());
        QCOMPARE(settingsPage()->scanIpSetting()->findChild<SettingTable *>()->rowCount(), 0);

        goTo(PcNavigatorController::kHome);
        // The list of questions keeps growing over the slots, so the check below counts from here.
        const qsizetype asked = m_app.dialogs()->questions().size();
        // The warning offers the way to the segments, and takes it.
        m_app.dialogs()->answerConfirm(true);
        // With no segment left, the button must raise the warning instead of starting a scan.
        rescan();
        QCOMPARE(m_app.dialogs()->questions().size(), asked + 1);
        QCOMPARE(m_app.dialogs()->questions().last().kind, ScriptedDialogs::Kind::Confirm);
        QCOMPARE(m_app.dialogs()->questions().last().title, QStringLiteral("Warning"));
        QCOMPARE(m_app.dialogs()->questions().last().buttons.value(0), QStringLiteral("Open IP segments"));
        QVERIFY(!home()->isScanning());
        QTRY_VERIFY(settingsPage() && settingsPage()->isVisible());
        QCOMPARE(ServiceRegistry::find<PcNavigatorController>()->selectedIndex(), PcNavigatorController::kSetting);
        // Checked again after the page change, in case the navigation itself set off a scan.
        QVERIFY(!home()->isScanning());
    }

    // Auto-scan, its interval and the thread count survive a restart of the window.
    void choicesSurviveARestart()
    {
        goTo(PcNavigatorController::kSetting);
        openCategory(PcSettingController::kBasic);
        BasicSetting *basic = settingsPage()->basicSetting();
        QVERIFY(basic->intervalChoice()->isEnabled());
        // Interval and threads are picked before auto-scan goes on, since the interval choice is
        // disabled while it runs.
        QVERIFY(basic->intervalChoice()->pick(10));
        QVERIFY(basic->threadChoice()->pick(4));
        QTest::mouseClick(basic->autoScanSwitch(), Qt::LeftButton);
        QVERIFY(places()->scanSettings()->enableScanLoop());
        QVERIFY(!basic->intervalChoice()->isEnabled());
        QVERIFY(home()->session()->autoScanTimer()->isActive());
        QVERIFY(basic->themeChoice()->pick(QStringLiteral("Dark")));
        QVERIFY(basic->unitChoice()->pick(PcSettingController::kFahrenheit));

        // The profile isn't prepared anew between closing and starting, so the values checked
        // below come from what the first window stored.
        m_app.close();
        startWindow();
        goTo(PcNavigatorController::kSetting);
        QCOMPARE(places()->currentPlaceId(), m_northId);
        QVERIFY(places()->scanSettings()->enableScanLoop());
        QCOMPARE(places()->scanSettings()->autoScanSelectedValue(), 10);
        QCOMPARE(places()->scanSettings()->threadCountSelectedValue(), 4);
        QCOMPARE(ScanSettings::threadCount(), 4);
        QVERIFY(home()->session()->autoScanTimer()->isActive());
        // The old pointer belonged to the closed window, so it must be fetched again before use.
        basic = settingsPage()->basicSetting();
        QVERIFY(basic->autoScanSwitch()->isChecked());
        QVERIFY(!basic->intervalChoice()->isEnabled());
        QCOMPARE(basic->intervalChoice()->value(), QVariant(10));
        QCOMPARE(basic->threadChoice()->value(), QVariant(4));
        QCOMPARE(basic->themeChoice()->value(), QVariant(QStringLiteral("Dark")));
        QVERIFY(Theme::instance()->isDark());
        QCOMPARE(basic->unitChoice()->value(), QVariant(PcSettingController::kFahrenheit));
        // The pool and the trigger were added several slots earlier. They outlive both the deleted
        // segment and the restart.
        QCOMPARE(places()->pools()->poolList().size(), 1);
        QCOMPARE(places()->triggers()->triggerList().size(), 1);
    }
};

QTEST_MAIN(TestSettingsE2e)
#include "test_settings_e2e.moc"
