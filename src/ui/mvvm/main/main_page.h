#pragma once

#include <QWidget>

class ResponsiveLayout;

// The page of the route "/main": the compact layout (BottomNavigator) in windows narrower
// than 600 logical pixels, the desktop shell (PcNavigatorPage) otherwise.
class MainPage final : public QWidget {
    Q_OBJECT
public:
    explicit MainPage(QWidget *parent = nullptr);

    ResponsiveLayout *responsiveLayout() const { return m_layout; }

private:
    ResponsiveLayout *m_layout = nullptr;
};
