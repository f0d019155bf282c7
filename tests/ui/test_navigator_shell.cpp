/*
 * Drives the main page in a shown window of a chosen size and checks what the operator gets from
 * it. init() prepares a settings sandbox and a registered place service, each test then builds a
 * Shell, and cleanup() clears the registry before the sandbox goes. Tests reach the current view
 * through desktop() or compact(), click its buttons, and read the outcome from the controller, the
 * page area, ServiceRegistry or the scripted dialogs. Two separate width limits are at work: the
 * layout changes at 600 and the form of a modal sheet at 768, so a 700 wide window has the desktop
 * layout with a bottom sheet.
 */
#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"
#include "i18n/tr.h"
#include "mvvm/main/bottom_navigation_bar.h"
#include "mvvm/main/bottom_navigator.h"
#include "mvvm/main/main_page.h"
#include "mvvm/main/main_view_model.h"
#include "mvvm/pc_navigator/navigation_rail.h"
#include "mvvm/pc_navigator/pc_navigator_controller.h"
#include "mvvm/pc_navigator/pc_navigator_page.h"
#include "mvvm/pc_report/pc_report_page.h"
#include "responsive/modal_sheet.h"
#include "responsive/responsive_layout.h"
#include "responsive/responsive_widget.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "settings_sandbox.h"
#include "style/theme.h"
#include "utils/hi_cache.h"
#include "utils/hi_constant.h"
#include "widget/keep_alive_wrapper.h"
#include "widget/nav_destination_button.h"

#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

// The window frame: compact or desktop by width, the rail and its pages, the links to the
// maker's pages, and how modal sheets are presented at each width.
class TestNavigatorShell final : public QObject {
    Q_OBJECT

private:
    // Lives from init() to cleanup(), so settings touched by one test do not carry over to the
    // next.
    std::unique_ptr<SettingsSandbox> m_settings;

    // A window showing the route "/main" page.
    struct Shell {
        // Held by value, so the window and the page inside it go when the Shell leaves scope.
        QWidget window;
        // Created without a parent. Adding it to the layout hands it to the window, which then
        // deletes it, so this stays a plain pointer.
        MainPage *page = new MainPage;
        explicit Shell(int width, int height = 900)
        {
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(page);
            // The size is set before show(), so the first layout already happens at the width
            // under test.
            window.resize(width, height);
            window.show();
            // Lets the show and resize events run, so that current() answers for the requested
            // size as soon as the constructor returns.
            QCoreApplication::processEvents();
        }
        // The view the responsive layout has put up now. A resize across the limit replaces it, so
        // a pointer taken earlier must not be used afterwards.
        QWidget *current() const { return page->responsiveLayout()->current(); }
        // Null while the compact layout is shown, and compact() is null on the desktop; the tests
        // use this to tell which layout they got.
        PcNavigatorPage *desktop() const { return qobject_cast<PcNavigatorPage *>(current()); }
        BottomNavigator *compact() const { return qobject_cast<BottomNavigator *>(current()); }
        void resize(int width, int height = 900)
        {
            window.resize(width, height);
            QCoreApplication::processEvents();
        }
    };

private slots:
    // The settings page edits the farm configuration, so a place service is there as at start-up.
    void init()
    {
        AppLocale::apply(QStringLiteral("en"));
        // The sandbox comes before the place service, so the service starts on sandboxed settings.
        m_settings = std::make_unique<SettingsSandbox>();
        ServiceRegistry::put((new PlaceService)->init());
    }
    void cleanup()
    {
        // Services are dropped while the sandbox they were set up with still exists; the reverse
        // order would leave them without it.
        ServiceRegistry::clear();
        m_settings.reset();
    }

    void layoutByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        // The pair 599 and 600 pins the limit to the pixel: 600 itself already belongs to the
        // desktop.
        QTest::newRow("599 compact") << 599 << true;
        QTest::newRow("600 desktop") << 600 << false;
        QTest::newRow("601 desktop") << 601 << false;
        QTest::newRow("1400 desktop") << 1400 << false;
    }
    void layoutByWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, compact);
        Shell shell(width);
        // Both casts are checked, so a view that is neither of the two kinds fails as well.
        QCOMPARE(shell.compact() != nullptr, compact);
        QCOMPARE(shell.desktop() != nullptr, !compact);
    }

    void crossingTheLimitReplacesTheDesktopViewAndItsController()
    {
        Shell shell(1000);
        // A QPointer turns null when the controller is deleted, which is how its removal is seen
        // below.
        QPointer<PcNavigatorController> first = ServiceRegistry::find<PcNavigatorController>();
        QVERIFY(first);
        QCOMPARE(shell.desktop()->controller(), first.data());
        // Moves away from Home first. Otherwise a controller that survived the change could not be
        // told from a new one, since both would report Home.
        first->handleScreenChanged(PcNavigatorController::kSetting);

        shell.resize(599);
        QVERIFY(shell.compact());
        QVERIFY(!first); // removed together with its view
        QVERIFY(!ServiceRegistry::isRegistered<PcNavigatorController>());
        // The compact layout's own view model is registered for the whole run.
        QVERIFY(ServiceRegistry::isPrepared<MainViewModel>());

        shell.resize(601);
        QVERIFY(shell.desktop());
        PcNavigatorController *fresh = ServiceRegistry::find<PcNavigatorController>();
        QVERIFY(fresh);
        // Settings was selected before the change, so Home here proves that the selection started
        // over with the new controller.
        QCOMPARE(fresh->selectedIndex(), PcNavigatorController::kHome);
        QCOMPARE(shell.desktop()->pageArea()->currentIndex(), 0);
    }

    void destinationsKeepTheirPages()
    {
        Shell shell(1200);
        PcNavigatorPage *nav = shell.desktop();
        const QList<NavDestinationButton *> &buttons = nav->rail()->destinationButtons();
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(nav->controller()->destinations().at(PcNavigatorController::kReport).label, QStringLiteral("报告"));
        // Remembered to tell keeping from rebuilding: if the page were deleted and made again,
        // this pointer would be null and the last comparison would fail.
        QPointer<QWidget> home = nav->destinationPage(PcNavigatorController::kHome)->child();
        QVERIFY(home);
        QVERIFY(!nav->destinationPage(PcNavigatorController::kReport)->isBuilt()); // made when first shown
        QVERIFY(!nav->destinationPage(PcNavigatorController::kSetting)->isBuilt());

        // Report, between Home and Settings, shows the desktop report with the divider.
        QTest::mouseClick(buttons.at(PcNavigatorController::kReport), Qt::LeftButton);
        // A single click has to reach three places together: the controller's index, the page area
        // and the checked button.
        QCOMPARE(nav->controller()->selectedIndex(), PcNavigatorController::kReport);
        QCOMPARE(nav->pageArea()->currentIndex(), PcNavigatorController::kReport);
        QVERIFY(qobject_cast<PcReportPage *>(nav->destinationPage(PcNavigatorController::kReport)->child()));
        QVERIFY(nav->destinationPage(PcNavigatorController::kReport)->isVisible());
        QVERIFY(buttons.at(PcNavigatorController::kReport)->isChecked());

        QTest::mouseClick(buttons.at(PcNavigatorController::kSetting), Qt::LeftButton);
        QCOMPARE(nav->controller()->selectedIndex(), PcNavigatorController::kSetting);
        QCOMPARE(nav->pageArea()->currentIndex(), PcNavigatorController::kSetting);
        QVERIFY(nav->destinationPage(PcNavigatorController::kSetting)->isBuilt());
        QVERIFY(buttons.at(PcNavigatorController::kSetting)->isChecked());

        QTest::mouseClick(buttons.at(PcNavigatorController::kHome), Qt::LeftButton);
        QCOMPARE(nav->pageArea()->currentIndex(), PcNavigatorController::kHome);
        QCOMPARE(nav->destinationPage(PcNavigatorController::kHome)->child(), home.data()); // the same page
    }

    // The rail is the window's navigation, not part of a page: its background stays the same
    // whichever destination is shown, in both themes.
    void railBackgroundIsTheSameOnEveryDestination_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("light") << ThemeMode::Light;
        QTest::newRow("dark") << ThemeMode::Dark;
    }
    void railBackgroundIsTheSameOnEveryDestination()
    {
        QFETCH(ThemeMode, mode);
        // The theme is shared by the whole process, so the mode found here is put back at the end
        // of the test.
        const ThemeMode before = Theme::instance()->mode();
        Theme::instance()->apply(mode);
        Shell shell(1200);
        shell.window.setAutoFillBackground(true);
        NavigationRail *rail = shell.desktop()->rail();
        // An empty stretch of the rail below its last button, and the page area's background
        // just right of the rail.
        const auto sample = [&] {
            // Grabbing the window rather than the rail gives both samples from one picture and one
            // coordinate system.
            const QImage picture = shell.window.grab().toImage();
            const QPoint inRail = rail->mapTo(&shell.window, QPoint(rail->width() / 2, rail->height() - 40));
            // The second point is the first moved right by one rail width. For a rail 80 wide that
            // is x = 40 and x = 120, or 40 past its edge.
            return std::pair{picture.pixel(inRail), picture.pixel(inRail + QPoint(rail->width(), 0))};
        };
        const auto [homeRail, homePage] = sample();
        QVERIFY(homeRail != homePage); // the rail stands on its own panel
        // Home is shown at the start, so beginning with Report makes each click a real change, and
        // the round ends where it began.
        for (int destination :
             {PcNavigatorController::kReport, PcNavigatorController::kSetting, PcNavigatorController::kHome}) {
            QTest::mouseClick(rail->destinationButtons().at(destination), Qt::LeftButton);
            QCOMPARE(shell.desktop()->pageArea()->currentIndex(), destination);
            QCOMPARE(QColor(sample().first), QColor(homeRail));
        }
        Theme::instance()->apply(before);
    }

    void makerLinksAskFirst_data()
    {
        QTest::addColumn<bool>("shop");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("platformOpens");
        QTest::addColumn<QString>("shopAddress");
        QTest::addColumn<QString>("expectedUrl");
        QTest::addColumn<bool>("failureLogged");
        const QString shopUrl = QStringLiteral("http://127.107.0.1:9/shop");
        QTest::newRow("shop, cancel") << true << false << true << shopUrl << QString() << false;
        QTest::newRow("shop, ok") << true << true << true << shopUrl << shopUrl << false;
        // Help rows expect the built-in support address; the shop address is stored for them too
        // but must not be the one opened.
        QTest::newRow("help, ok") << false << true << true << shopUrl << QString(HiConstant::defaultMakerSupportUrl)
                                  << false;
        QTest::newRow("help, ok, refused")
            << false << true << false << shopUrl << QString(HiConstant::defaultMakerSupportUrl) << true;
        // A hand-edited setting pointing at a local file is never handed to the platform.
        QTest::newRow("shop, not a web address")
            << true << true << true << QStringLiteral("file:///etc/passwd") << QString() << true;
    }
    void makerLinksAskFirst()
    {
        QFETCH(bool, shop);
        QFETCH(bool, confirmed);
        QFETCH(bool, platformOpens);
        QFETCH(QString, shopAddress);
        QFETCH(QString, expectedUrl);
        QFETCH(bool, failureLogged);

        // Gives this data row its own settings and log, so the log check at the end sees no lines
        // from other rows.
        SettingsSandbox sandbox;
        // Stored before the shell is built and the button clicked, so the address is in place
        // whenever it is read.
        HiCache::getInstance()->setString(QString(HiConstant::makerHomeUrlKey), shopAddress);
        const QString address = shop ? shopAddress : QString(HiConstant::defaultMakerSupportUrl);
        ScriptedDialogs dialogs;
        // The answer is queued before the click, because the question is asked while the click is
        // being handled.
        dialogs.answerConfirm(confirmed);
        Shell shell(1200);
        QStringList opened;
        // Stands in for the browser: it records the address and reports success or refusal as the
        // row demands, so nothing is really opened.
        shell.desktop()->controller()->setUrlOpener([&](const QUrl &url) {
            opened.append(url.toString());
            return platformOpens;
        });

        NavigationRail *rail = shell.desktop()->rail();
        QTest::mouseClick(shop ? rail->shopButton() : rail->helpButton(), Qt::LeftButton);

        // The confirmation names the address; a failure to open it is shown as well as logged.
        QList<ScriptedDialogs::Question> questions = dialogs.questions();
        const bool webAddress = address.startsWith(QLatin1String("http"));
        if (webAddress) {
            QVERIFY(!questions.isEmpty());
            const ScriptedDialogs::Question confirm = questions.takeFirst();
            QCOMPARE(confirm.kind, ScriptedDialogs::Kind::Confirm);
            QCOMPARE(confirm.title, Tr::t(QStringLiteral("确认")));
            QCOMPARE(confirm.message, QStringLiteral("Open this address in your external browser?\n") + address);
        }
        QCOMPARE(opened, expectedUrl.isEmpty() ? QStringList() : QStringList{expectedUrl});
        // The confirmation was removed above, so what remains is the failure alert. "help, ok,
        // refused" asks two questions and leaves one here; "shop, cancel" asks one and leaves
        // none.
        QCOMPARE(questions.size(), failureLogged ? 1 : 0);
        if (failureLogged) {
            QCOMPARE(questions.first().kind, ScriptedDialogs::Kind::Alert);
            QVERIFY(questions.first().message.contains(address));
        }
        // The trailing space makes sure the whole address was logged, not just a longer text that
        // begins with it.
        QCOMPARE(sandbox.logText().contains(QStringLiteral("失败, 无法打开 ") + address + QLatin1Char(' ')),
                 failureLogged);
    }

    void compactBarSwitchesPagesAndHidesInLandscape()
    {
        Shell shell(420, 860);
        BottomNavigator *compact = shell.compact();
        QVERIFY(compact->bar()->isVisible());
        QPointer<QWidget> home = compact->destinationPage(0)->child();
        // The compact bar works through MainViewModel, so its index is checked along with the page
        // area.
        QTest::mouseClick(compact->bar()->destinationButtons().at(MainViewModel::kReport), Qt::LeftButton);
        QCOMPARE(compact->pageArea()->currentIndex(), MainViewModel::kReport);
        QCOMPARE(ServiceRegistry::find<MainViewModel>()->currentIndex(), MainViewModel::kReport);
        QTest::mouseClick(compact->bar()->destinationButtons().at(MainViewModel::kHome), Qt::LeftButton);
        QCOMPARE(compact->destinationPage(0)->child(), home.data());

        // 580 is below the 600 limit, so the view stays and what changes is the shape: 580 by 400
        // is landscape, where 420 by 860 was portrait.
        shell.resize(580, 400); // still compact, but wider than tall
        QVERIFY(shell.compact());
        QVERIFY(!shell.compact()->bar()->isVisible());
    }

    void sheetPresentationByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("700 bottom sheet") << 700 << false;
        QTest::newRow("767 bottom sheet") << 767 << false;
        QTest::newRow("768 dialog") << 768 << true;
        QTest::newRow("1400 dialog") << 1400 << true;
    }
    void sheetPresentationByWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, dialog);
        Shell shell(width);
        QWidget *context = shell.current();
        // The decision is checked on its own first, then through the geometry of a sheet that was
        // really shown.
        QCOMPARE(ResponsiveWidget::modalTypeBuilder(context), dialog ? ModalType::Dialog : ModalType::BottomSheet);

        auto *content = new QWidget;
        content->setMinimumSize(320, 240);
        QPointer<ModalSheet> sheet = ResponsiveWidget::showModalSheet(context, content);
        // The spy is attached after the sheet is shown, so this relies on opened() being emitted
        // later, once the event loop runs.
        QSignalSpy opened(sheet.data(), &ModalSheet::opened);
        QVERIFY(opened.wait(2000));
        const QRect panel = sheet->panel()->geometry();
        if (dialog) {
            // QRect::right() is the last column inside the panel, hence the 1. A panel 320 wide in
            // 1400 has left 540 and right 859, leaving 540 on both sides; an odd remainder may
            // differ by one pixel.
            QVERIFY(qAbs(panel.left() - (width - 1 - panel.right())) <= 1); // centred
            QVERIFY(panel.bottom() < shell.window.height() - 1);
        } else {
            QCOMPARE(panel.bottom(), shell.window.height() - 1); // along the bottom edge
        }

        // A click outside the sheet dismisses it; it goes away after its transition.
        QSignalSpy dismissed(sheet.data(), &ModalSheet::dismissed);
        // The sheet widget covers the page around its panel, so its top left corner lies outside
        // the panel in both forms.
        QTest::mouseClick(sheet.data(), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(sheet->isDismissing());
        QVERIFY(dismissed.wait(2000));
        // The sheet deletes itself after dismissal. The QPointer is polled while events run until
        // it turns null.
        QTRY_VERIFY(!sheet);
    }
};

QTEST_MAIN(TestNavigatorShell)
#include "test_navigator_shell.moc"
