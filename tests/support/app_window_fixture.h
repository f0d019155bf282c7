#pragma once

// Header-only on purpose: it needs the widget library, which only the window tests link.

#include "test_env.h"

#include "app/global.h"
#include "app/main_window.h"
#include "app/my_app.h"
#include "db/hi_db_manager.h"
#include "feedback/loading.h"
#include "feedback/recording_loading.h"
#include "feedback/scripted_dialogs.h"
#include "miner_farm.h"
#include "mvvm/pc_home/datasource/pc_table_data_source.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "mvvm/pc_home/widgets/home_header_row.h"
#include "mvvm/pc_home/widgets/home_selection_row.h"
#include "mvvm/pc_home/widgets/pc_data_grid.h"
#include "mvvm/pc_home/widgets/pc_grid_table_view.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "utils/hi_cache.h"
#include "utils/hi_constant.h"
#include "utils/hi_profile.h"
#include "widget/segmented_buttons_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// The program's real window on a fresh profile of its own, driven as an operator would.
// The steps come in this order:
//   prepareProfile()  before the simulated farm starts: an empty profile and working
//                     directory, English, and a dead address for the maker's site so nothing
//                     leaves the machine;
//   openServices()    the window and the services behind it; from here PlaceService::to()
//                     and the rest exist, and the test may configure them;
//   showWindow()      builds the screens, shows them and waits for the home page;
//   close()           undoes openServices(); the same profile may be opened again, as a
//                     restart of the program would.
// The destructor closes whatever is still open and gives the profile and directory back.
class AppWindowFixture final {
public:
    // Generous: a loaded machine must not fail a test for being slow to draw.
    static constexpr int kShowLimitMs = 60000;

    AppWindowFixture() = default;
    ~AppWindowFixture()
    {
        close();
        if (m_prepared) {
            HiProfile::use(QString());
            QDir::setCurrent(m_oldCwd);
        }
    }
    AppWindowFixture(const AppWindowFixture &) = delete;
    AppWindowFixture &operator=(const AppWindowFixture &) = delete;

    bool prepareProfile()
    {
        MinerFarm::raiseOpenFileLimit();
        if (!m_dir.isValid())
            return false;
        tallowUseTestPaths();
        m_oldCwd = QDir::currentPath();
        m_prepared = true;
        HiProfile::use(m_dir.path());
        QDir::setCurrent(m_dir.path());
        HiCache::getInstance()->setString(QString(HiCache::i18nKey), QStringLiteral("en"));
        HiCache::getInstance()->setString(QString(HiConstant::makerHomeUrlKey), QStringLiteral("http://127.0.0.1:9/"));
        HiCache::reset();
        return true;
    }

    bool openServices()
    {
        m_open = true;
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_loading = std::make_unique<RecordingLoading>();
        m_window = std::make_unique<MainWindow>();
        if (const std::optional<StartupFailure> failure = Global::init(m_window.get())) {
            qWarning("%s", qPrintable(failure->logText()));
            return false;
        }
        Loading::setBackend(m_loading.get());
        return true;
    }

    // The home page once it is on screen, or null if it never came. A valid size is given to
    // the window before it shows.
    PcHomePage *showWindow(const QSize &size = QSize())
    {
        MyApp(m_window.get()).build();
        if (size.isValid())
            m_window->resize(size);
        m_window->showReady();
        const bool shown = QTest::qWaitFor(
            [this] {
                m_page = m_window->findChild<PcHomePage *>();
                return m_page && m_page->isVisible();
            },
            kShowLimitMs);
        if (!shown)
            m_page = nullptr;
        return m_page;
    }

    // The window shown at `size`, once a page of type Page is on screen (the compact layout's
    // pages for a narrow window); null if it never came.
    template <class Page> Page *showWindowOn(const QSize &size)
    {
        MyApp(m_window.get()).build();
        m_window->showReady(); // shows at the default size
        m_window->resize(size);
        Page *page = nullptr;
        const bool shown = QTest::qWaitFor(
            [this, &page] {
                page = m_window->findChild<Page *>();
                return page && page->isVisible();
            },
            kShowLimitMs);
        return shown ? page : nullptr;
    }

    // The farm of an end-to-end test: a profile of its own, a simulated farm serving `range`
    // (prepare() may adjust its miners before it starts), the program's services, and one
    // segment of that range on the current farm, expanded, with reboots unpaced. The farm is the
    // fixture's until close(); null when any step failed.
    MinerFarm *openFarm(const QString &range, const FarmOptions &options = FarmOptions(),
                        const std::function<void(MinerFarm &)> &prepare = {})
    {
        if (!prepareProfile())
            return nullptr;
        m_farm = std::make_unique<MinerFarm>(options);
        const qsizetype miners = m_farm->addMiners(range).size();
        if (prepare)
            prepare(*m_farm);
        m_farm->start();
        if (!openServices())
            return nullptr;
        PlaceService *places = PlaceService::to();
        if (places->addNetworkSegmentAndExpand(*places->currentPlace(), range, QString()) != miners)
            return nullptr;
        places->scanSettings()->changeThreadDelay(0);
        return m_farm.get();
    }
    MinerFarm *farm() const { return m_farm.get(); }

    void close()
    {
        if (!m_open)
            return;
        m_open = false;
        m_page = nullptr;
        m_window.reset();
        Loading::setBackend(nullptr);
        m_loading.reset();
        m_dialogs.reset();
        ServiceRegistry::clear();
        HiCache::reset();
        HiConstant::forgetSettingConfig();
        HiDBManager::closeAll();
        m_farm.reset();
    }

    MainWindow *window() const { return m_window.get(); }
    ScriptedDialogs *dialogs() const { return m_dialogs.get(); }
    RecordingLoading *loading() const { return m_loading.get(); }
    // The desktop home page on screen now: a narrowed window replaces it with the compact
    // layout, and widening makes a new one. Null while none shows.
    PcHomePage *page() const { return m_page ? m_page.data() : _currentPage(); }
    PcHomeController *home() const
    {
        const PcHomePage *shown = page();
        return shown ? shown->controller() : nullptr;
    }

    // Lets a resize reach every layout (layout requests are posted).
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
        }
    }

    // The window resized as the operator or a tiling window manager does, the layouts settled.
    void resizeWindow(int width, int height = 860)
    {
        m_window->resize(width, height);
        settle();
        m_page = _currentPage();
    }

    // The bare addresses of the rows on the table's current page, top to bottom.
    QStringList pageIps() const
    {
        QStringList ips;
        for (const PcTableDataSource::GridRow &row : home()->dataSource()->rows())
            ips << PcTableDataSource::bareIp(row);
        return ips;
    }

    // A click on a row of the grid's scrolling view, as the operator selects one.
    void clickRow(int row)
    {
        PcGridTableView *view = page()->grid()->mainView();
        const QRect cell = view->visualRect(home()->dataSource()->index(row, PcTableDataSource::Status));
        QVERIFY(cell.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

    void clickRowOf(const QString &ip)
    {
        const int row = int(pageIps().indexOf(ip));
        QVERIFY2(row >= 0, qPrintable(QStringLiteral("no row for ") + ip));
        clickRow(row);
    }

    // The selection row's action button with this label, or null.
    QAbstractButton *actionButton(const QString &label) const
    {
        for (QAbstractButton *button : page()->selectionRow()->buttons()->buttons()) {
            if (button->text() == label)
                return button;
        }
        return nullptr;
    }

    // The action button with this label, pressed with the mouse.
    void pressAction(const QString &label)
    {
        QAbstractButton *button = actionButton(label);
        QVERIFY2(button, qPrintable(QStringLiteral("no action button ") + label));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // "Rescan" pressed; returns once the scan it started has ended.
    void scan(int limitMs)
    {
        QTest::mouseClick(page()->headerRow()->rescanButton(), Qt::LeftButton);
        QVERIFY(home()->isScanning());
        QTRY_VERIFY_WITH_TIMEOUT(!home()->isScanning(), limitMs);
    }

private:
    QTemporaryDir m_dir;
    QString m_oldCwd;
    bool m_prepared = false;
    bool m_open = false;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<RecordingLoading> m_loading;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<MinerFarm> m_farm;
    PcHomePage *_currentPage() const { return m_window ? m_window->findChild<PcHomePage *>() : nullptr; }

    QPointer<PcHomePage> m_page;
};
