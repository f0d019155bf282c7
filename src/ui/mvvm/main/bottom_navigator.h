#pragma once

#include <QList>
#include <QWidget>

class BottomNavigationBar;
class KeepAliveWrapper;
class MainViewModel;
class QStackedWidget;

// The compact layout (windows narrower than 600 logical pixels): the home, report and
// settings pages, each kept alive once shown, and the bottom bar that switches between
// them without animation. The bar shows only in portrait (the window at least as tall as
// it is wide).
class BottomNavigator final : public QWidget {
    Q_OBJECT
public:
    explicit BottomNavigator(QWidget *parent = nullptr);

    MainViewModel *viewModel() const { return m_viewModel; }
    BottomNavigationBar *bar() const { return m_bar; }
    QStackedWidget *pageArea() const { return m_pages; }
    KeepAliveWrapper *destinationPage(int index) const { return m_wrappers.value(index); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild(const QStringList &viewIds);
    void updateBarVisibility();

    MainViewModel *m_viewModel = nullptr;
    QStackedWidget *m_pages = nullptr;
    BottomNavigationBar *m_bar = nullptr;
    QList<KeepAliveWrapper *> m_wrappers;
};
