/*
 * Saves the window's geometry, maximised flag, page index and column widths to HiCache and
 * restores them at start. The constructor loads the widths; show() then restores the geometry,
 * displays the window and attaches to the pages. From then on window events, navigator refreshes
 * and column changes end in _scheduleSave, whose timer calls save(). m_shown holds scheduled saves
 * back until the geometry is restored. _attachPages can run many times, so its steps must bear
 * repeating.
 */
#include "app/window_state.h"

#include "app/main_window.h"
#include "mvvm/pc_home/widgets/pc_data_grid.h"
#include "mvvm/pc_navigator/pc_navigator_controller.h"
#include "responsive/responsive_layout.h"
#include "service/service_registry.h"
#include "utils/hi_cache.h"
#include "utils/logger.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTimer>

#include <exception>
#include <functional>
#include <optional>

namespace {

// Enough of the window on a screen to be grabbed and moved back by the operator.
constexpr int kReachableWidth = 120;
constexpr int kReachableHeight = 40;

// A std::exception from the store is logged and becomes nullopt, so an unreadable setting does not
// stop the window from showing. Callers name T, since it cannot be deduced from a lambda.
template <typename T> std::optional<T> readSetting(const std::function<std::optional<T>()> &read)
{
    try {
        return read();
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("读取窗口状态失败: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

QMap<QString, int> widthsFromJson(const QString &text)
{
    QMap<QString, int> widths;
    // Text that does not parse gives an empty object and so an empty map. Entries are judged one
    // by one: a string, 0 or 10000 is dropped and the rest are kept.
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.value().isDouble() && it.value().toDouble() > 0 && it.value().toDouble() < 10000)
            widths.insert(it.key(), it.value().toInt());
    }
    return widths;
}

} // namespace

WindowState::WindowState(MainWindow *window, QObject *parent) : QObject(parent), m_window(window)
{
    m_saveTimer = new QTimer(this);
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(kSaveDelayMs);
    connect(m_saveTimer, &QTimer::timeout, this, &WindowState::save);
    const std::optional<QString> widths =
        readSetting<QString>([] { return HiCache::getInstance()->getString(QString(columnWidthsKey)); });
    if (widths)
        m_columnWidths = widthsFromJson(*widths);
    window->installEventFilter(this);
}

bool WindowState::isReachable(const QRect &frame, const QList<QScreen *> &screens)
{
    // The title bar's strip must lie on a screen, or the window cannot be dragged back.
    const QRect titleBar(frame.left(), frame.top(), frame.width(), kReachableHeight);
    for (const QScreen *screen : screens) {
        // The strip is 40 high and needs 20 rows on one screen, plus 120 columns or the full width
        // of a narrower window. On a wide screen starting at 0,0, a frame 1200 wide at x = -1000
        // shares 200 columns and passes; at x = -1100 it shares 100 and fails.
        const QRect shared = screen->availableGeometry().intersected(titleBar);
        if (shared.width() >= std::min(kReachableWidth, frame.width()) && shared.height() >= kReachableHeight / 2)
            return true;
    }
    return false;
}

void WindowState::show()
{
    _restoreGeometry();
    m_window->raise();
    m_window->activateWindow();
    // Set only after the restore, so the move and resize events delivered during it do not
    // schedule a save.
    m_shown = true;
    _attachPages();
}

void WindowState::_restoreGeometry()
{
    const std::optional<QString> stored =
        readSetting<QString>([] { return HiCache::getInstance()->getString(QString(geometryKey)); });
    const bool maximized =
        readSetting<bool>([] { return HiCache::getInstance()->getBool(QString(maximizedKey)); }).value_or(false);
    // Without usable geometry the maximised flag is ignored too.
    if (!stored || !m_window->restoreGeometry(QByteArray::fromBase64(stored->toLatin1()))) {
        m_window->showReady();
        return;
    }
    _bringOnScreen();
    if (maximized)
        m_window->showMaximized();
    else
        m_window->showNormal();
}

void WindowState::_bringOnScreen()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary || isReachable(m_window->geometry(), screens))
        return;
    // The screen it was on is gone: the whole window on the main screen, centred.
    const QRect area = primary->availableGeometry();
    QSize size = m_window->size().boundedTo(area.size());
    // The minimum size is applied last and wins over a smaller screen. For a 1000 x 700 window, an
    // area of 1280 x 720 at 0,0 has its centre at 639,359, so the window moves to 139,9.
    size = size.expandedTo(m_window->minimumSize());
    m_window->resize(size);
    m_window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    Logger::log(QStringLiteral("窗口所在屏幕已不存在, 已移到主屏幕"));
}

void WindowState::_attachPages()
{
    if (!m_window)
        return;
    // The home page is built as the window first shows (it starts the scans); the page left
    // open last time is chosen after it.
    if (ServiceRegistry::isPrepared<PcNavigatorController>()) {
        PcNavigatorController *navigator = ServiceRegistry::find<PcNavigatorController>();
        const std::optional<int> page =
            readSetting<int>([] { return HiCache::getInstance()->getInt(QString(pageKey)); });
        // Done once: a later call, after a layout change, must not throw the operator back to the
        // stored page. It precedes the connect, so this first switch schedules no save through
        // refresh.
        if (page && !m_pageRestored && *page != navigator->selectedIndex())
            navigator->handleScreenChanged(*page);
        m_pageRestored = true;
        connect(navigator, &ViewController::refresh, this, &WindowState::_scheduleSave, Qt::UniqueConnection);
    }
    for (PcDataGrid *grid : m_window->findChildren<PcDataGrid *>())
        _attachGrid(grid);
    // Crossing the compact width builds the pages again.
    for (ResponsiveLayout *layout : m_window->findChildren<ResponsiveLayout *>())
        connect(layout, &ResponsiveLayout::layoutChanged, this, &WindowState::_attachPages, Qt::UniqueConnection);
}

void WindowState::_attachGrid(PcDataGrid *grid)
{
    // Qt::UniqueConnection does not work with a lambda, so this list is what keeps a grid from
    // being connected twice.
    for (const QPointer<PcDataGrid> &known : std::as_const(m_grids)) {
        if (known == grid)
            return;
    }
    // Entries of destroyed grids have turned null and are dropped here.
    m_grids.removeAll(QPointer<PcDataGrid>());
    m_grids.append(grid);
    // Applied before the connect below, so restoring the widths is not taken for a change.
    if (!m_columnWidths.isEmpty())
        grid->setUserColumnWidths(m_columnWidths);
    connect(grid, &PcDataGrid::userColumnWidthsChanged, this, [this, grid] {
        m_columnWidths = grid->userColumnWidths();
        _scheduleSave();
    });
}

void WindowState::_scheduleSave()
{
    // Starting a running timer begins its delay again: changes at 0, 300 and 700 ms give one save
    // at about 1500 ms.
    if (m_shown)
        m_saveTimer->start();
}

void WindowState::save()
{
    // Stopped first, so a direct call leaves no pending timer to write the same state again.
    m_saveTimer->stop();
    if (!m_window)
        return;
    HiCache *cache = HiCache::getInstance();
    // A minimised or hidden window keeps the place it had when last shown.
    if (m_shown && m_window->isVisible() && !m_window->isMinimized()) {
        cache->setString(QString(geometryKey), QString::fromLatin1(m_window->saveGeometry().toBase64()));
        cache->setBool(QString(maximizedKey), m_window->isMaximized());
    }
    if (ServiceRegistry::isPrepared<PcNavigatorController>())
        cache->setInt(QString(pageKey), ServiceRegistry::find<PcNavigatorController>()->selectedIndex());
    QJsonObject widths;
    for (auto it = m_columnWidths.cbegin(); it != m_columnWidths.cend(); ++it)
        widths.insert(it.key(), it.value());
    cache->setString(QString(columnWidthsKey), QString::fromUtf8(QJsonDocument(widths).toJson(QJsonDocument::Compact)));
}

bool WindowState::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            _scheduleSave();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
