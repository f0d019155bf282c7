/*
 * Lists the segments of the farm being shown and passes switch and delete clicks to the
 * controller's FarmSection. Which farm that is gets decided in the controller, so this page asks
 * only for the resulting list. After a change the section reloads that list and triggers a
 * refresh, upon which the farm choice is reloaded and all rows are built anew. The row widgets
 * hold no state that must survive a rebuild.
 */
#include "mvvm/pc_setting/place/scan_ip_setting.h"

#include "mvvm/pc_setting/pc_setting_controller.h"
#include "mvvm/pc_setting/widgets/place_choice.h"
#include "mvvm/pc_setting/widgets/setting_icon_button.h"
#include "mvvm/pc_setting/widgets/setting_page_header.h"
#include "mvvm/pc_setting/widgets/setting_table.h"
#include "style/icons.h"
#include "style/theme.h"
#include "widget/switch_widget.h"
#include "widget/text_widget.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each row reuses these names; enableSwitch and deleteButton combine them with a row number to
// find one control.
const QString kSwitchName = QStringLiteral("segmentEnableSwitch");
const QString kDeleteSegmentName = QStringLiteral("deleteSegmentButton");

// One line, cut with an ellipsis, the whole text as tooltip; nullptr for an empty text
// keeps the column's width.
TextWidget *cellText(const QString &text)
{
    if (text.isEmpty())
        return nullptr;
    auto *cell = new TextWidget(text);
    cell->setTextStyle(14);
    cell->setSoftWrap(false);
    cell->setMaxLines(1);
    cell->setOverflow(TextWidget::Overflow::Ellipsis);
    cell->setToolTip(text);
    return cell;
}

} // namespace

ScanIPSetting::ScanIPSetting(PcSettingController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(PcSettingController::kScanIpSetting);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_header = new SettingPageHeader(QStringLiteral("创建网段描述"), this);
    connect(m_header, &SettingPageHeader::addPressed, controller->farms(), &FarmSection::openSegmentSheet);
    m_placeChoice = new PlaceChoice(controller);
    m_header->setTrailing(m_placeChoice);
    column->addWidget(m_header);

    m_table =
        new SettingTable({{QStringLiteral("网段"), 1}, {QStringLiteral("描述"), 2}, {QStringLiteral("操作"), 1}}, this);
    m_table->setEmptyKey(QStringLiteral("暂无数据"));
    column->addWidget(m_table, 1);

    connect(controller, &ViewController::refresh, this, &ScanIPSetting::rebuild);
    // Only the table is rebuilt on a theme change; the farm choice is reloaded just by rebuild().
    connect(Theme::instance(), &Theme::changed, this, &ScanIPSetting::_rebuildTable);
    rebuild({});
}

void ScanIPSetting::rebuild(const QStringList &viewIds)
{
    // Either the page's own id or that of the whole settings page is enough; a refresh aimed at
    // other views leaves the rows untouched.
    if (!PcSettingController::concerns(viewIds, PcSettingController::kScanIpSetting) &&
        !PcSettingController::concerns(viewIds, PcSettingController::kPcSetting))
        return;
    // The farms may have changed too (added, deleted, another one current).
    m_placeChoice->reload();
    _rebuildTable();
}

void ScanIPSetting::_rebuildTable()
{
    // Kept as a member so that segments() matches the rows on screen.
    m_segments = m_controller->shownSegmentList();
    QList<QList<QWidget *>> rows;
    for (const Segment &segment : std::as_const(m_segments))
        rows.append({cellText(segment.segment.value_or(QString())), cellText(segment.desc.value_or(QString())),
                     _operations(segment)});
    m_table->setRows(rows);
}

QWidget *ScanIPSetting::_operations(const Segment &segment)
{
    // The text is the only key the handlers pass on, and the section pairs it with the temporary
    // place's id. It is copied into them because `segment` refers to an element of m_segments,
    // which the next rebuild replaces.
    const QString text = segment.segment.value_or(QString());
    // A segment with no stored flag is shown as switched off.
    const bool enabled = segment.enable.value_or(false);
    auto *cell = new QWidget;
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto *toggle = new SwitchWidget;
    toggle->setObjectName(kSwitchName);
    toggle->setChecked(enabled);
    Tr::bindToolTip(toggle, enabled ? QStringLiteral("启用") : QStringLiteral("禁用"));
    // Connected after setChecked, so giving the switch its initial position cannot call
    // enableSegment and write the value back.
    connect(toggle, &SwitchWidget::clicked, m_controller,
            [c = m_controller, text](bool on) { c->farms()->enableSegment(text, on); });
    row->addWidget(toggle, 0, Qt::AlignVCenter);

    QToolButton *remove = SettingIconButton::makeDelete(kDeleteSegmentName);
    // The confirmation and the refusal during a running addition are left to doDelSegment, so the
    // button needs no state of its own.
    connect(remove, &QToolButton::clicked, m_controller, [c = m_controller, text] { c->farms()->doDelSegment(text); });
    row->addWidget(remove, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return cell;
}

SwitchWidget *ScanIPSetting::enableSwitch(int row) const
{
    return m_table->control<SwitchWidget>(row, kSwitchName);
}

QToolButton *ScanIPSetting::deleteButton(int row) const
{
    return m_table->control<QToolButton>(row, kDeleteSegmentName);
}
