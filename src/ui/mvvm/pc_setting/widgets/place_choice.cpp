/*
 * Fills a drop-down with the places of the place service and passes a pick to the controller as
 * the temporary place. The list is a snapshot, read in the constructor and again when reload() is
 * called.
 */
#include "mvvm/pc_setting/widgets/place_choice.h"

#include "mvvm/pc_setting/pc_setting_controller.h"
#include "service/place_service.h"

#include <QHBoxLayout>

PlaceChoice::PlaceChoice(PcSettingController *controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_choice = new SettingChoice(kWidth, this);
    m_choice->setObjectName(QStringLiteral("placeChoice"));
    layout->addWidget(m_choice);
    connect(m_choice, &SettingChoice::picked, controller,
            [controller](const QVariant &value) { controller->switchTmpPlace(value.toString()); });
    reload();
}

void PlaceChoice::reload()
{
    QList<SettingChoice::Item> items;
    for (const Place &place : m_controller->placeService()->placeList())
        items.append({place.placeName.value_or(QString()), place.id.value_or(QString())});
    const QString shown = m_controller->shownPlaceId();
    // With no shown place an invalid QVariant goes in, which selects nothing. An empty string
    // would instead match a place without an id, because its value is stored as an empty string
    // above.
    m_choice->setItems(items, shown.isEmpty() ? QVariant() : QVariant(shown));
}
