/*
 * Shows the farms as a table and turns clicks into calls on the controller's FarmSection, without
 * changing any data itself. The section alters the service's data and has the controller emit a
 * refresh, which leads back to a full rebuild of the rows. Each rebuild reads the places and the
 * current id afresh from PlaceService. The places are kept in row order, because a row click
 * arrives as a bare index.
 */
#include "mvvm/pc_setting/place/place_setting.h"

#include "mvvm/pc_setting/pc_setting_controller.h"
#include "mvvm/pc_setting/widgets/setting_icon_button.h"
#include "mvvm/pc_setting/widgets/setting_page_header.h"
#include "mvvm/pc_setting/widgets/setting_table.h"
#include "service/place_service.h"
#include "style/icons.h"
#include "style/theme.h"
#include "widget/text_widget.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These names are set on the buttons of each row and are the keys by which markButton and
// deleteButton find them again, so both uses must share them.
const QString kMarkName = QStringLiteral("currentPlaceMark");
const QString kDeletePlaceName = QStringLiteral("deletePlaceButton");

// One line, cut with an ellipsis; nullptr for an empty text keeps the column's width.
TextWidget *cellText(const QString &text, bool tooltip)
{
    if (text.isEmpty())
        return nullptr;
    auto *cell = new TextWidget(text);
    cell->setTextStyle(14);
    cell->setSoftWrap(false);
    cell->setMaxLines(1);
    cell->setOverflow(TextWidget::Overflow::Ellipsis);
    if (tooltip)
        cell->setToolTip(text);
    return cell;
}

// The mark of the current farm: a filled circle with a check, or an empty grey ring.
QIcon markIcon(bool current)
{
    const AppColorScheme &s = Theme::instance()->scheme();
    const int size = PlaceSetting::kMarkSize;
    if (current)
        return QIcon(Icons::pixmap(QString::fromLatin1(Icons::kCheckCircle), size, s.tertiary));
    // The pixmap has twice the logical size in pixels and a matching ratio: for 22 it is 44 by 44
    // pixels, while the painter still works in coordinates from 0 to 22.
    const qreal ratio = 2.0;
    QPixmap ring(QSize(size, size) * ratio);
    ring.setDevicePixelRatio(ratio);
    ring.fill(Qt::transparent);
    QPainter painter(&ring);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(s.outline, 1.5));
    painter.setBrush(Qt::NoBrush);
    // The same circle as the filled mark's (radius 10 of 24), so the two line up.
    const qreal radius = size * 10.0 / 24.0 - 0.75;
    // For size 22 the radius is 22 * 10 / 24 - 0.75, about 8.42. Half of the 1.5 wide pen lies
    // outside it, which brings the outer edge to about 9.17, the radius of the filled circle.
    painter.drawEllipse(QPointF(size / 2.0, size / 2.0), radius, radius);
    return QIcon(ring);
}

} // namespace

PlaceSetting::PlaceSetting(PcSettingController *controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    setObjectName(PcSettingController::kPlaceSetting);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_header = new SettingPageHeader(QStringLiteral("创建矿场描述"), this);
    connect(m_header, &SettingPageHeader::addPressed, controller->farms(), &FarmSection::openPlaceSheet);
    column->addWidget(m_header);

    m_table =
        new SettingTable({{QStringLiteral("名称"), 1}, {QStringLiteral("描述"), 2}, {QStringLiteral("操作"), 1}}, this);
    m_table->setEmptyKey(QStringLiteral("暂无数据"));
    connect(m_table, &SettingTable::rowClicked, this, [this](int row) {
        // Row numbers are indexes into m_places; one outside the list is ignored.
        if (row < 0 || row >= m_places.size())
            return;
        const QString id = m_places.at(row).id.value_or(QString());
        m_controller->farms()->changeCurrentPlace(id);
    });
    column->addWidget(m_table, 1);

    connect(controller, &ViewController::refresh, this, &PlaceSetting::rebuild);
    // The mark's icon is painted with the colours of the scheme at that moment, so a theme change
    // needs new icons and not just a repaint.
    connect(Theme::instance(), &Theme::changed, this, &PlaceSetting::_rebuildTable);
    rebuild({});
}

void PlaceSetting::rebuild(const QStringList &viewIds)
{
    if (PcSettingController::concerns(viewIds, PcSettingController::kPlaceSetting) ||
        PcSettingController::concerns(viewIds, PcSettingController::kPcSetting))
        _rebuildTable();
}

// Replaces all rows at once. m_places is assigned from the same list the rows are built from,
// which keeps index and row in step.
void PlaceSetting::_rebuildTable()
{
    PlaceService *places = m_controller->placeService();
    m_places = places->placeList();
    const QString currentId = places->currentPlaceId();
    QList<QList<QWidget *>> rows;
    for (const Place &place : std::as_const(m_places)) {
        // Without the empty check, a place lacking an id would be marked current whenever no place
        // is, since both ids would be empty strings.
        const bool current = !currentId.isEmpty() && place.id.value_or(QString()) == currentId;
        rows.append({cellText(place.placeName.value_or(QString()), true),
                     cellText(place.placeDesc.value_or(QString()), true), _operations(place, current)});
    }
    m_table->setRows(rows);
}

QWidget *PlaceSetting::_operations(const Place &place, bool current)
{
    auto *cell = new QWidget;
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    QToolButton *mark = SettingIconButton::make(markIcon(current), kMarkName, kMarkSize);
    mark->setProperty("current", current);
    mark->setAccessibleName(Tr::t(QStringLiteral("当前场地")));
    const QString id = place.id.value_or(QString());
    // The click ends in a refresh that replaces this very button. The handler therefore has the
    // controller as context and carries its own copy of the id, needing neither the cell nor this
    // page.
    connect(mark, &QToolButton::clicked, m_controller, [c = m_controller, id] { c->farms()->changeCurrentPlace(id); });
    row->addWidget(mark);

    QToolButton *remove = SettingIconButton::makeDelete(kDeletePlaceName);
    // Copies the whole place, so the deletion keeps its data when a rebuild reassigns m_places.
    connect(remove, &QToolButton::clicked, m_controller, [c = m_controller, place] { c->farms()->delPlace(place); });
    row->addWidget(remove);
    row->addStretch(1);
    return cell;
}

QToolButton *PlaceSetting::markButton(int row) const
{
    return m_table->control<QToolButton>(row, kMarkName);
}

QToolButton *PlaceSetting::deleteButton(int row) const
{
    return m_table->control<QToolButton>(row, kDeletePlaceName);
}
