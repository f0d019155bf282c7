#pragma once

#include <QLatin1StringView>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRect>

class MainWindow;
class PcDataGrid;
class QScreen;
class QTimer;

// What the main window looks like across restarts: its place and size, whether it is
// maximised, the widths the operator gave the table's columns and the page on display
// (home, report, settings). Kept in the settings store a moment after each change and when
// the program ends; brought back when the window first shows. A window whose screen is gone
// (a monitor unplugged) comes back whole on a screen that is there.
class WindowState final : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1StringView geometryKey{"windowGeometryKey"};       // text: base64 of saveGeometry
    static constexpr QLatin1StringView maximizedKey{"windowMaximizedKey"};     // bool
    static constexpr QLatin1StringView pageKey{"windowPageKey"};               // int: the desktop destination
    static constexpr QLatin1StringView columnWidthsKey{"gridColumnWidthsKey"}; // text: JSON {"ip": 140, ...}
    static constexpr int kSaveDelayMs = 800;

    explicit WindowState(MainWindow *window, QObject *parent = nullptr);

    // Shows the window as it was left (the defaults of MainWindow::showReady on a first start),
    // then the page and the column widths once the pages exist.
    void show();
    // Writes everything now (pending changes included).
    void save();

    // True when `frame` shows enough of itself, title bar included, on one of `screens`.
    static bool isReachable(const QRect &frame, const QList<QScreen *> &screens);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _restoreGeometry();
    void _attachPages();
    void _attachGrid(PcDataGrid *grid);
    void _scheduleSave();
    void _bringOnScreen();

    QPointer<MainWindow> m_window;
    QTimer *m_saveTimer = nullptr;
    QMap<QString, int> m_columnWidths;
    QList<QPointer<PcDataGrid>> m_grids;
    bool m_shown = false;
    bool m_pageRestored = false;
};
