/*
 * Builds the window title from the current place's name, once on construction and again on each
 * placesChanged; a null service, no place or a blank name gives the plain title.
 */
#include "app/window_title.h"

#include "app/my_app.h"
#include "service/place_service.h"

#include <QWidget>

WindowTitle::WindowTitle(QWidget *window, PlaceService *places) : QObject(window), m_window(window), m_places(places)
{
    if (m_places)
        connect(m_places, &PlaceService::placesChanged, this, &WindowTitle::_update);
    _update();
}

QString WindowTitle::text(const QString &farmName)
{
    const QString farm = farmName.trimmed();
    return farm.isEmpty() ? MyApp::kTitle : farm + QStringLiteral(" — ") + MyApp::kTitle;
}

void WindowTitle::_update()
{
    const std::optional<Place> place = m_places ? m_places->currentPlace() : std::nullopt;
    m_window->setWindowTitle(text(place ? place->placeName.value_or(QString()) : QString()));
}
