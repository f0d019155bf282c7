#pragma once

#include <QList>
#include <QWidget>

class DecoratedBox;
class KeepAliveWrapper;
class NavigationRail;
class PcNavigatorController;
class QStackedWidget;

// The desktop shell: the navigation rail at the left and the page of the chosen destination
// beside it (home, report, settings). The destination pages are made when first shown and
// then kept alive, so switching back shows a page exactly as it was left.
//
// The rail sits on the same rounded panel whichever destination is chosen.
class PcNavigatorPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPanelRadius = 13;
    static constexpr int kPanelRightRadius = 15;

    explicit PcNavigatorPage(QWidget *parent = nullptr);

    PcNavigatorController *controller() const { return m_controller; }
    NavigationRail *rail() const { return m_rail; }
    QStackedWidget *pageArea() const { return m_pages; }
    // The wrapper holding destination `index` (its page once made: wrapper->child()).
    KeepAliveWrapper *destinationPage(int index) const { return m_wrappers.value(index); }

private:
    void rebuild(const QStringList &viewIds);
    void applyTheme();

    PcNavigatorController *m_controller = nullptr;
    NavigationRail *m_rail = nullptr;
    DecoratedBox *m_railPanel = nullptr;
    QStackedWidget *m_pages = nullptr;
    QList<KeepAliveWrapper *> m_wrappers;
};
