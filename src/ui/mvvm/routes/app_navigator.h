#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QVariantAnimation;

// The page stack of the main window. Opening a route runs its binding, makes its page and
// slides it in from the right over the current page (300 ms); going back slides the top
// page out and destroys it. Every page fills the navigator.
class AppNavigator final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTransitionMs = 300;

    explicit AppNavigator(QWidget *parent = nullptr);
    ~AppNavigator() override;

    // The navigator of the main window (the latest made that still exists).
    static AppNavigator *instance();

    // Opens a route on top of the current page; nullptr (logged) for an unknown route.
    QWidget *toNamed(const QString &route);
    // Replaces every page with the route's page, without a transition.
    QWidget *offAllNamed(const QString &route);
    // Closes the top page; false when only one page is open.
    bool back();

    QString currentRoute() const;
    QWidget *currentPage() const;
    int depth() const { return int(m_stack.size()); }

signals:
    void routeChanged(const QString &route);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Entry {
        QString route;
        QPointer<QWidget> page;
    };

    QWidget *makePage(const QString &route);
    void slide(QWidget *page, int fromX, int toX, bool destroyAtEnd);
    void finishRunningTransition();

    QList<Entry> m_stack;
    QPointer<QVariantAnimation> m_transition;
};
