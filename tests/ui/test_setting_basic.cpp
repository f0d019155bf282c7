/*
 * Drives the general settings page with widget clicks, picks and typed text, then checks three
 * places for each choice: the widgets, the stored value and the object that follows it. A choice
 * goes from the page to the settings controller's basic section, on into the cache, and from there
 * shows up in the home controller, the theme or the interface language. The fixture is rebuilt
 * around each test function and data row, so a test can count on first-run values. Language and
 * theme live outside the fixture, which is why cleanup() has to put the language back itself.
 */
#include "farm_store.h"

#include "engine/auto_scan_timer.h"
#include "engine/farm_session.h"
#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_setting/basic/basic_setting.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "mvvm/pc_setting/widgets/setting_choice.h"
#include "service/service_registry.h"
#include "service/webhook_notifier.h"
#include "style/theme.h"
#include "widget/switch_widget.h"
#include "widget/text_form_widget.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <memory>

// The general settings: each choice takes effect at once, is stored, and reaches the parts
// of the program that follow it (the home page's auto-scan timer, the interface language).
class TestSettingBasic final : public QObject {
    Q_OBJECT

    std::unique_ptr<FarmStore> m_store;
    PcHomeController *m_home = nullptr; // owned by the registry
    // Built from raw pointers into the store and handed as a raw pointer to the page, so it has to
    // die after the page and before the store.
    std::unique_ptr<PcSettingController> m_settings;
    std::unique_ptr<BasicSetting> m_page;

    HiCache *cache() const { return HiCache::getInstance(); }

private slots:
    // Qt Test calls this before each test function and each data row. The order is store, home
    // controller, settings, page, since each step takes pointers from the ones before it.
    void init()
    {
        m_store = std::make_unique<FarmStore>();
        QVERIFY(m_store->isValid());
        // The settings controller is not given this object. The two share the place service, the
        // log table access and the registry, and the tests below check that a settings choice
        // still reaches the home page.
        m_home = ServiceRegistry::put(
            new PcHomeController(m_store->places.get(), m_store->logDao.get(), m_store->scanIpDao.get()));
        m_settings = std::make_unique<PcSettingController>(m_store->places.get(), m_store->logDao.get());
        // Runs before the page is built, so the page's widgets start from loaded values.
        m_settings->onInit();
        m_page = std::make_unique<BasicSetting>(m_settings.get());
    }

    // Takes the objects down in the reverse of their building order, because each one holds raw
    // pointers into those built earlier.
    void cleanup()
    {
        m_page.reset();
        m_settings.reset();
        // The registry deletes the home controller here. This must come before the store goes, as
        // the controller was built on the store's place service and tables.
        ServiceRegistry::remove<PcHomeController>();
        m_home = nullptr;
        m_store.reset();
        // The language belongs to the whole process and languageChoices() may leave it on Chinese.
        // Later tests compare English texts such as "Enable" and would fail without this.
        AppLocale::apply(QStringLiteral("en"));
    }

    // Nothing is picked here: the unit 1 in the cache was written by opening the settings alone.
    // The three languages are the codes that languageChoices() goes through: zh, en and system.
    void firstOpeningStoresTheUnit()
    {
        QCOMPARE(cache()->getInt(QString(HiCache::tempUnitKey)), std::optional<int>(1));
        QCOMPARE(m_settings->basic()->tempUnit(), 1);
        QCOMPARE(m_page->unitChoice()->currentText(), QStringLiteral(" °C "));
        QCOMPARE(m_page->languageChoice()->count(), 3);
        QCOMPARE(m_page->threadChoice()->count(), 6);
        QCOMPARE(m_page->intervalChoice()->count(), 13);
    }

    void autoScanSwitchDrivesTheHomeTimerAndLocksTheInterval()
    {
        QVERIFY(!m_store->places->scanSettings()->enableScanLoop());
        // The interval is picked while the loop is off, since switching it on disables this
        // choice.
        QVERIFY(m_page->intervalChoice()->pick(20));
        QCOMPARE(cache()->getInt(QString(HiCache::autoScanIntervalKey)), std::optional<int>(20));

        QTest::mouseClick(m_page->autoScanSwitch(), Qt::LeftButton);
        QVERIFY(m_store->places->scanSettings()->enableScanLoop());
        QCOMPARE(cache()->getBool(QString(HiCache::enableLoopKey)), std::optional<bool>(true));
        QVERIFY(m_home->session()->autoScanTimer()->isActive());
        QVERIFY(!m_page->intervalChoice()->isEnabled());
        // The tooltip names the present state, not what a click would do: "Enable" while the loop
        // runs, "Disable" once it is off.
        QCOMPARE(m_page->autoScanSwitch()->toolTip(), QStringLiteral("Enable"));
        // A pick that slips through while the loop runs changes nothing.
        m_settings->basic()->changeAutoScan(60);
        // The call above went straight to the section, past the disabled widget, so 20 surviving
        // instead of 60 shows that the section itself refuses the change.
        QCOMPARE(m_store->places->scanSettings()->autoScanSelectedValue(), 20);

        QTest::mouseClick(m_page->autoScanSwitch(), Qt::LeftButton);
        QVERIFY(!m_store->places->scanSettings()->enableScanLoop());
        QVERIFY(!m_home->session()->autoScanTimer()->isActive());
        QVERIFY(m_page->intervalChoice()->isEnabled());
        QCOMPARE(m_page->autoScanSwitch()->toolTip(), QStringLiteral("Disable"));
    }

    void threadCountIsStoredAndInForce()
    {
        QVERIFY(m_page->threadChoice()->pick(16));
        // Reads the value through a static call, so this covers the count in force, while the next
        // line covers the stored one.
        QCOMPARE(ScanSettings::threadCount(), 16);
        QCOMPARE(cache()->getInt(QString(HiCache::threadCountIntervalKey)), std::optional<int>(16));
    }

    void languageChoices_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("language");
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::newRow("chinese") << QStringLiteral("zh") << QStringLiteral("zh")
                                 << std::optional<QString>(QStringLiteral("zh"));
        QTest::newRow("english") << QStringLiteral("en") << QStringLiteral("en")
                                 << std::optional<QString>(QStringLiteral("en"));
        // The expected language is worked out from the machine's own locale, so the row holds
        // wherever the test runs. The empty optional means the key is gone, not that it holds an
        // empty text.
        QTest::newRow("system removes the stored choice")
            << QStringLiteral("system") << AppLocale::systemLanguageCode(QLocale::system()) << std::optional<QString>();
    }

    void languageChoices()
    {
        QFETCH(QString, code);
        QFETCH(QString, language);
        QFETCH(std::optional<QString>, stored);
        // Puts a value in place first. Without it the "system" row would find no stored choice
        // even if the pick removed nothing.
        cache()->setString(QString(HiCache::i18nKey), QStringLiteral("en"));
        QVERIFY(m_page->languageChoice()->pick(code));
        QCOMPARE(AppLocale::language(), language);
        QCOMPARE(cache()->getString(QString(HiCache::i18nKey)), stored);
        // For "system" the section reports the code picked, although the cache holds nothing and
        // the language in force is a real one such as "en".
        QCOMPARE(m_settings->basic()->languageValue(), code);
        QCOMPARE(m_page->languageChoice()->value(), QVariant(code));
    }

    void themeIsAppliedAndStored()
    {
        QVERIFY(m_page->themeChoice()->pick(QStringLiteral("Dark")));
        QVERIFY(Theme::instance()->isDark());
        QCOMPARE(Theme::storedMode(), std::optional<ThemeMode>(ThemeMode::Dark));
        // Going back to Light makes the flag flip a second time, so a change that works in one
        // direction alone is caught. It also leaves the process on Light for the tests that
        // follow.
        QVERIFY(m_page->themeChoice()->pick(QStringLiteral("Light")));
        QVERIFY(!Theme::instance()->isDark());
        QCOMPARE(m_settings->basic()->themeValue(), QStringLiteral("Light"));
    }

    // The unit is stored as a number, 1 for °C and 2 for °F. The home label carries blanks around
    // the sign, while the trigger section's text has none.
    void unitSwitchReloadsTheHomeTable()
    {
        QCOMPARE(m_home->dataSource()->tempUnitLabel(), QStringLiteral(" °C "));
        QVERIFY(m_page->unitChoice()->pick(PcSettingController::kFahrenheit));
        QCOMPARE(cache()->getInt(QString(HiCache::tempUnitKey)), std::optional<int>(2));
        QCOMPARE(m_home->dataSource()->tempUnitLabel(), QStringLiteral(" °F "));
        QCOMPARE(TriggerSection::getTempUnit(), QStringLiteral("°F"));
    }

    // The login travels to the miners with the pool and address commands; it is stored
    // when the operator leaves the field, shown masked until asked, and never logged.
    void deviceLoginIsStoredMaskedAndNeverLogged()
    {
        // A new profile already holds a login, so the field is filled before anything is typed.
        TextFormWidget *password = m_page->loginPassword();
        QCOMPARE(password->text(), QStringLiteral("root"));
        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Password);
        m_page->passwordToggle()->click();
        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Normal);
        m_page->passwordToggle()->click();
        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Password);

        m_page->loginUser()->setText(QStringLiteral("admin7"));
        // QLineEdit does not emit editingFinished on setText(), so the signal that stands for
        // leaving the field is sent by hand.
        emit m_page->loginUser()->lineEdit()->editingFinished();
        password->setText(QStringLiteral("s3cret-Pw"));
        emit password->lineEdit()->editingFinished();
        QCOMPARE(cache()->deviceAdminUser(), QStringLiteral("admin7"));
        QCOMPARE(cache()->deviceAdminPassword(), QStringLiteral("s3cret-Pw"));
        QVERIFY(!m_store->box->logText().contains(QStringLiteral("s3cret-Pw")));

        // A fresh page shows what is stored.
        BasicSetting again(m_settings.get());
        QCOMPARE(again.loginUser()->text(), QStringLiteral("admin7"));
        QCOMPARE(again.loginPassword()->text(), QStringLiteral("s3cret-Pw"));
    }

    // The password travels inside the pool command, whose fields "," and "|" separate: such a
    // password is refused as typed, with the pool fields' message, and the stored one stays.
    void devicePasswordWithASeparatorIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("comma") << QStringLiteral("pa,ss");
        QTest::newRow("bar") << QStringLiteral("pa|ss");
        QTest::newRow("both at the ends") << QStringLiteral(",pass|");
    }
    void devicePasswordWithASeparatorIsRefused()
    {
        QFETCH(QString, typed);
        TextFormWidget *password = m_page->loginPassword();
        // Stores a good password first, so that each refusal below can be told by this value still
        // being there.
        password->setText(QStringLiteral("s3cret-Pw"));
        emit password->lineEdit()->editingFinished();
        QCOMPARE(cache()->deviceAdminPassword(), QStringLiteral("s3cret-Pw"));

        password->lineEdit()->clear();
        // Typed key by key, without leaving the field, so the message has to come from the typing
        // itself. In "pa,ss" it must also outlast the two good letters after the comma.
        QTest::keyClicks(password->lineEdit(), typed);
        QCOMPARE(password->errorText(), QStringLiteral("Must not contain \",\" or \"|\""));
        emit password->lineEdit()->editingFinished();
        QCOMPARE(cache()->deviceAdminPassword(), QStringLiteral("s3cret-Pw"));
        m_settings->basic()->changeDeviceAdminPassword(typed); // the section refuses it too
        QCOMPARE(cache()->deviceAdminPassword(), QStringLiteral("s3cret-Pw"));

        password->lineEdit()->clear();
        // A good text clears the message and is stored again, so a refusal does not block the
        // field for good.
        QTest::keyClicks(password->lineEdit(), QStringLiteral("fixed-Pw"));
        QCOMPARE(password->errorText(), QString());
        emit password->lineEdit()->editingFinished();
        QCOMPARE(cache()->deviceAdminPassword(), QStringLiteral("fixed-Pw"));
    }

    // The webhook's address: a web address is stored as typed, anything else refused with a
    // word and not stored, an empty field turns it off.
    void webhookAddressIsCheckedAndStored()
    {
        // Records the dialogs in place of a user; its question count is how the refusal below is
        // seen.
        ScriptedDialogs dialogs;
        TextFormWidget *field = m_page->webhookField();
        auto type = [field](const QString &text) {
            field->setText(text);
            emit field->lineEdit()->editingFinished();
        };
        // The blanks at both ends are dropped before storing, as the next comparison shows.
        type(QStringLiteral(" https://hooks.example/t/abc "));
        QCOMPARE(WebhookNotifier::storedUrl(), QStringLiteral("https://hooks.example/t/abc"));
        QVERIFY(!m_store->box->logText().contains(QStringLiteral("/t/abc"))); // the path may be a token
        type(QStringLiteral("file:///etc/passwd"));
        QCOMPARE(dialogs.questions().size(), 1);
        QCOMPARE(WebhookNotifier::storedUrl(), QStringLiteral("https://hooks.example/t/abc"));
        type(QString());
        QCOMPARE(WebhookNotifier::storedUrl(), QString());
        // Still 1: emptying the field switches the webhook off without a dialog.
        QCOMPARE(dialogs.questions().size(), 1);
    }

    void categoryChangeForgetsTheTemporaryPlace()
    {
        const Place other{QStringLiteral("p2"), QStringLiteral("Other"), std::nullopt};
        m_store->places->doAddPlace(other);
        m_settings->onCategoryTap(PcSettingController::kScanIp);
        m_settings->switchTmpPlace(QStringLiteral("p2"));
        QCOMPARE(m_settings->shownPlaceName(), QStringLiteral("Other"));
        // The new farm has no segments, yet the list has a value: an empty list means a farm is
        // picked, no value means none is.
        QVERIFY(m_settings->tempSegmentList().has_value());
        m_settings->onCategoryTap(PcSettingController::kWarning);
        QVERIFY(m_settings->tempPlaceId().isEmpty());
        QVERIFY(!m_settings->tempSegmentList().has_value());
        // The name falls back to the current farm, which the temporary pick had left alone.
        QCOMPARE(m_settings->shownPlaceName(), QStringLiteral("My Farm"));
    }
};

QTEST_MAIN(TestSettingBasic)
#include "test_setting_basic.moc"
