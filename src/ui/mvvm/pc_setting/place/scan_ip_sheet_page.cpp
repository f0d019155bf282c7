/*
 * Connects one heading, two inputs and a save button to the controller's farms() object. Both
 * inputs are bound to its segment form, so _save() passes no values and just calls doAddSegment().
 * The way back is the controller's refresh signal: rebuild() compares the view ids it carries with
 * the ones this sheet depends on, then rereads the shown place and the saving state. The sheet
 * keeps no copy of either.
 */
#include "mvvm/pc_setting/place/scan_ip_sheet_page.h"

#include "feedback/segment_format_text.h"
#include "i18n/tr.h"
#include "mvvm/binding/sheet_form_binding.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "widget/text_form_widget.h"
#include "widget/text_widget.h"

#include <QPushButton>
#include <QVBoxLayout>

ScanIpSheetPage::ScanIpSheetPage(PcSettingController *controller, QWidget *parent)
    : SheetPage(QStringLiteral("新增"), kWidth, kWidth, parent), m_controller(controller)
{
    setObjectName(PcSettingController::kScanIpSheet);
    SheetForm *form = controller->farms()->segmentForm();

    m_heading = new TextWidget;
    m_heading->setObjectName(PcSettingController::kScanIpCurrentPlace);
    m_heading->setTextStyle(15, QFont::DemiBold);
    m_heading->setSoftWrap(true);
    // The heading joins several translated pieces with the place name, so a function is bound here
    // instead of a single key.
    Tr::bind(m_heading, [this] { m_heading->setText(_headingText()); });
    body()->addWidget(m_heading);

    m_segment = new TextFormWidget;
    m_segment->setObjectName(QStringLiteral("segmentInput"));
    m_segment->setLabelKey(QStringLiteral("网段"));
    m_segment->setHintKey(SegmentFormatText::exampleKey());
    SheetFormBinding::bind(m_segment, form, PcSettingController::kFieldSegment);
    connect(m_segment, &TextFormWidget::submitted, this, &ScanIpSheetPage::_save);
    body()->addWidget(m_segment);

    m_desc = new TextFormWidget;
    m_desc->setObjectName(QStringLiteral("segmentDescInput"));
    m_desc->setHintKey(QStringLiteral("描述"));
    m_desc->setKeyboardType(TextFormWidget::KeyboardType::Multiline);
    m_desc->setLines(3, 3);
    SheetFormBinding::bind(m_desc, form, PcSettingController::kFieldDesc);
    body()->addWidget(m_desc);

    m_save = new QPushButton;
    m_save->setObjectName(QStringLiteral("segmentSaveButton"));
    m_save->setCursor(Qt::PointingHandCursor);
    Tr::bindText(m_save, QStringLiteral("保存"));
    connect(m_save, &QPushButton::clicked, this, &ScanIpSheetPage::_save);
    body()->addWidget(m_save, 0, Qt::AlignRight);
    body()->addStretch(1);

    connect(controller, &ViewController::refresh, this, &ScanIpSheetPage::rebuild);
    // Comes last because rebuild() uses m_heading and m_save without a null check.
    rebuild({});
}

void ScanIpSheetPage::rebuild(const QStringList &viewIds)
{
    // The farm shown may change under the open sheet (picked on the page, or deleted).
    if (PcSettingController::concerns(viewIds, PcSettingController::kScanIpCurrentPlace) ||
        PcSettingController::concerns(viewIds, PcSettingController::kScanIpSetting))
        m_heading->setText(_headingText());
    // The button follows isAddingSegment() and is not switched in _save(), so a change of that
    // state shows up here only through a refresh that concerns kScanIpSheet.
    if (PcSettingController::concerns(viewIds, PcSettingController::kScanIpSheet))
        m_save->setEnabled(!m_controller->farms()->isAddingSegment());
}

QString ScanIpSheetPage::_headingText() const
{
    // With a place named "A" the untranslated result is "请输入新扫描网段 (场地: A)". A place without a name
    // leaves nothing after the colon.
    const std::optional<Place> place = m_controller->shownPlace();
    const QString which =
        place ? Tr::t(QStringLiteral("场地")) + QStringLiteral(": ") + place->placeName.value_or(QString())
              : Tr::t(QStringLiteral("请先选择一个场地"));
    return Tr::t(QStringLiteral("请输入新扫描网段")) + QStringLiteral(" (") + which + QStringLiteral(")");
}

void ScanIpSheetPage::_save()
{
    // A disabled button does not stop the segment input's submitted signal, which also leads here,
    // so a second save is refused while one runs.
    if (m_controller->farms()->isAddingSegment())
        return;
    m_controller->farms()->doAddSegment();
}
