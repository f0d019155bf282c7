#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// Chooses between a compact and a desktop view by the width it is given: below 600
// logical pixels the compact view, from 600 on the desktop view. The choice is made again
// on every resize; crossing the limit replaces the whole view (the old one is destroyed,
// and with it the controllers its views registered).
class ResponsiveLayout final : public QWidget {
    Q_OBJECT
public:
    using Factory = std::function<QWidget *()>;

    static constexpr int kCompactBelow = 600;

    ResponsiveLayout(Factory compact, Factory desktop, QWidget *parent = nullptr);

    static bool isCompactWidth(int width) { return width < kCompactBelow; }
    // The layout whose switch is destroying `view` right now (a view among its old view's
    // widgets), or nullptr: a view that must come back as the operator left it keeps its state
    // with that layout, which outlives both views.
    static ResponsiveLayout *switchingAncestor(const QWidget *view);

    // The view shown now (nullptr before the first layout).
    QWidget *current() const { return m_current; }
    bool isCompact() const { return m_compact; }

signals:
    void layoutChanged(bool compact);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void choose(int width);

    Factory m_compactFactory;
    Factory m_desktopFactory;
    QPointer<QWidget> m_current;
    bool m_compact = false;
    bool m_switching = false;
};
