/*
 * Shows the current place's network segments with a check mark, a text button and a delete button
 * each. The page holds no segment data: clicks call the view model with the segment's text, and
 * its refresh signal brings fresh data through _rebuild. The heading and the rows are both renewed
 * there, since both depend on the current place.
 */
#include "mvvm/setting/scan_network_config_page.h"

#include "mvvm/setting/setting_view_model.h"
#include "mvvm/setting/widgets/choice_mark.h"
#include "mvvm/setting/widgets/row_icon_button.h"
#include "mvvm/setting/widgets/setting_row.h"
#include "mvvm/setting/widgets/setting_row_list.h"
#include "style/app_color_scheme.h"
#include "style/icons.h"
#include "widget/app_bar.h"
#include "widget/text_widget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPlacePixelSize = 16;
// These names tie _rebuild, which sets them, to checkBox and segmentButton, which search a row for
// them. A change in only one of the two places would make the lookups return null.
const QString kCheckName = QStringLiteral("segment_check");
const QString kSegmentName = QStringLiteral("segment_text");

} // namespace

ScanNetworkConfigPage::ScanNetworkConfigPage(SettingViewModel *viewModel, QWidget *parent)
    : QWidget(parent), m_viewModel(viewModel)
{
    // The heading with the add button and the list are stacked in one body widget, which is then
    // handed to framePage as the page's content.
    auto *body = new QWidget;
    auto *outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 8, 8, 8);
    m_placeText = new TextWidget(QString(), body);
    m_placeText->setTextStyle(kPlacePixelSize, QFont::Medium);
    m_placeText->setSoftWrap(false);
    m_placeText->setMaxLines(1);
    // Lets a long place name give way, so that it does not force the page wider or crowd out the
    // add button.
    m_placeText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(m_placeText, 1);
    auto *add = new RowIconButton(
        QString::fromLatin1(Icons::kAdd), [](const AppColorScheme &s) { return s.tertiary; }, body);
    add->setObjectName(QStringLiteral("segment_add"));
    Tr::bindToolTip(add, QStringLiteral("新增"));
    m_addButton = add;
    header->addWidget(add);
    outer->addLayout(header);

    m_rows = new SettingRowList(0, body);
    outer->addWidget(m_rows, 1);

    m_appBar = AppBar::framePage(this, QStringLiteral("扫描网段"), body);
    m_appBar->setBackVisible(true);
    connect(m_appBar, &AppBar::backRequested, this, &ScanNetworkConfigPage::backRequested);
    // The guarded pointer is tested at each click, as the view model may be gone by then.
    connect(add, &QToolButton::clicked, this, [this] {
        if (m_viewModel)
            m_viewModel->promptAddSegment();
    });

    if (m_viewModel)
        connect(m_viewModel, &ViewController::refresh, this, &ScanNetworkConfigPage::_rebuild);
    Tr::bind(this, [this] { _rebuild({}); });
}

// Returns null when there is no such row. The pointer belongs to the present rows, so ask again
// after a refresh.
ChoiceMark *ScanNetworkConfigPage::checkBox(int index) const
{
    SettingRow *r = row(index);
    return r ? r->findChild<ChoiceMark *>(kCheckName) : nullptr;
}

QPushButton *ScanNetworkConfigPage::segmentButton(int index) const
{
    SettingRow *r = row(index);
    return r ? r->findChild<QPushButton *>(kSegmentName) : nullptr;
}

int ScanNetworkConfigPage::rowCount() const
{
    return m_rows->rowCount();
}

SettingRow *ScanNetworkConfigPage::row(int index) const
{
    return m_rows->row(index);
}

QToolButton *ScanNetworkConfigPage::deleteButton(int index) const
{
    return m_rows->deleteButton(index);
}

// Either id is reason enough to rebuild: a changed segment list alters the rows, and a changed
// place alters both the heading and the rows.
void ScanNetworkConfigPage::_rebuild(const QStringList &viewIds)
{
    if (!ViewController::concerns(viewIds, SettingViewModel::kSegmentList) &&
        !ViewController::concerns(viewIds, SettingViewModel::kCurrentPlace))
        return;
    // No view model, no current place, an unset name and an empty name all end as an empty string,
    // which the heading shows as a dash.
    const std::optional<Place> place = m_viewModel ? m_viewModel->currentPlace() : std::nullopt;
    const QString name = place ? place->placeName.value_or(QString()) : QString();
    m_placeText->setText(Tr::t(QStringLiteral("场地")) + QStringLiteral(": ") +
                         (name.isEmpty() ? QStringLiteral(" - ") : name));

    QList<SettingRow *> rows;
    // An absent view model gives an empty list, so the connections below are made only when there
    // is one.
    const QList<Segment> segments = m_viewModel ? m_viewModel->currentSegmentList() : QList<Segment>{};
    for (const Segment &segment : segments) {
        const QString text = segment.segment.value_or(QString());
        // A segment whose flag is not set counts as switched off.
        const bool enabled = segment.enable.value_or(false);
        auto *row = new SettingRow;
        // The row has no click action of its own here, unlike its check mark and text, so it shows
        // the plain arrow.
        row->setCursor(Qt::ArrowCursor);
        auto *check = new ChoiceMark(ChoiceMark::Shape::Check, row);
        check->setObjectName(kCheckName);
        check->setOn(enabled);
        row->rowLayout()->addWidget(check);
        auto *label = new QPushButton(text, row);
        label->setObjectName(kSegmentName);
        label->setFlat(true);
        label->setCursor(Qt::PointingHandCursor);
        label->setMinimumHeight(40);
        // Takes the leftover width whatever the length of the text, which keeps the delete button
        // at the end of the row.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        label->setStyleSheet(QStringLiteral("text-align: left; padding-left: 8px;"));
        row->rowLayout()->addWidget(label, 1);
        RowIconButton *remove = RowIconButton::makeDelete(row);
        row->rowLayout()->addWidget(remove);

        SettingViewModel *vm = m_viewModel;
        // The state is captured when the row is built, and a click asks for its opposite: a row
        // built as enabled sends false. Until a refresh rebuilds the row, a second click sends the
        // same value again, so switching back depends on that refresh.
        connect(check, &QAbstractButton::clicked, vm, [vm, text, enabled] { vm->enableSegment(text, !enabled); });
        // With vm as the context, these connections end when the view model is destroyed, even if
        // the row is still there. The text is copied into each handler because the list is local
        // to this method.
        connect(label, &QPushButton::clicked, vm, [vm, text] { vm->showSegmentCount(text); });
        connect(remove, &QToolButton::clicked, vm, [vm, text] { vm->confirmDelSegment(text); });
        rows.append(row);
    }
    // The list is exchanged in one call once all rows are complete; an empty list clears it.
    m_rows->replaceRows(rows);
}
