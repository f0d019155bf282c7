#pragma once

#include <QObject>
#include <QString>

class PlaceService;
class QWidget;

// The window's title names the farm on show ("North — Tallow"), so that a taskbar with
// several windows, or a screenshot, says which farm it is; "Tallow" alone while there is no
// farm. It follows a switch or a rename of the farm.
class WindowTitle final : public QObject {
    Q_OBJECT
public:
    // Lives as the window's child; `places` may be null (the plain title then).
    WindowTitle(QWidget *window, PlaceService *places);

    static QString text(const QString &farmName);

private:
    void _update();

    QWidget *m_window;
    PlaceService *m_places;
};
