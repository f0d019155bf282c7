/*
 * Builds the input sheet for a new farm on top of a form that belongs to the controller's
 * FarmSection. SheetFormBinding ties the two inputs to that form, so the typed text is held by the
 * section and not by this widget. Saving passes no values: FarmSection::addPlace reads them from
 * the form, and on success asks for the sheet to be closed and clears the form.
 */
#include "mvvm/pc_setting/place/place_sheet_page.h"

#include "i18n/tr.h"
#include "mvvm/binding/sheet_form_binding.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "widget/text_form_widget.h"

#include <QPushButton>
#include <QVBoxLayout>

PlaceSheetPage::PlaceSheetPage(PcSettingController *controller, QWidget *parent)
    : SheetPage(QStringLiteral("新增场地"), kMinWidth, kMaxWidth, parent), m_controller(controller)
{
    setObjectName(PcSettingController::kPlaceSheet);
    SheetForm *form = controller->farms()->placeForm();

    m_name = new TextFormWidget;
    m_name->setObjectName(QStringLiteral("placeNameInput"));
    m_name->setLabelKey(QStringLiteral("场地名称"));
    SheetFormBinding::bind(m_name, form, PcSettingController::kFieldName);
    connect(m_name, &TextFormWidget::submitted, controller->farms(), &FarmSection::addPlace);
    body()->addWidget(m_name);

    m_desc = new TextFormWidget;
    m_desc->setObjectName(QStringLiteral("placeDescInput"));
    m_desc->setHintKey(QStringLiteral("场地描述"));
    m_desc->setKeyboardType(TextFormWidget::KeyboardType::Multiline);
    m_desc->setLines(3, 3);
    SheetFormBinding::bind(m_desc, form, PcSettingController::kFieldDesc);
    body()->addWidget(m_desc);

    m_save = new QPushButton;
    m_save->setObjectName(QStringLiteral("placeSaveButton"));
    m_save->setCursor(Qt::PointingHandCursor);
    Tr::bindText(m_save, QStringLiteral("保存"));
    // Same slot as the name input's submitted signal. Neither path checks the input first, because
    // addPlace validates the form itself and returns if it is invalid.
    connect(m_save, &QPushButton::clicked, controller->farms(), &FarmSection::addPlace);
    body()->addWidget(m_save, 0, Qt::AlignRight);
    body()->addStretch(1);

    connect(controller, &ViewController::refresh, this, &PlaceSheetPage::rebuild);
}

void PlaceSheetPage::rebuild(const QStringList &)
{
    // Nothing here depends on the controller beyond the form, which the inputs follow by
    // themselves (SheetFormBinding).
}
