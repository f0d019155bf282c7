/*
 * Shows the places of the view model as rows and passes clicks back to it. The page changes no
 * place data itself: a click calls the view model, and its refresh signal leads to _rebuild, which
 * makes all rows anew. Pointers to rows or their parts should therefore not be kept across a
 * refresh.
 */
#include "mvvm/setting/mining_place_config_page.h"

#include "mvvm/setting/setting_view_model.h"
#include "mvvm/setting/widgets/choice_mark.h"
#include "mvvm/setting/widgets/row_icon_button.h"
#include "mvvm/setting/widgets/setting_row.h"
#include "mvvm/setting/widgets/setting_row_list.h"
#include "style/app_theme.h"
#include "style/icons.h"
#include "widget/app_bar.h"
#include "widget/text_widget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kPlaceRowTextPixelSize = 16;
// _rebuild gives these object names to the parts of each row, and radio and nameText find them by
// the same names.
const QString kRadioName = QStringLiteral("place_radio");
const QString kNameName = QStringLiteral("place_name");

} // namespace

MiningPlaceConfigPage::MiningPlaceConfigPage(SettingViewModel *viewModel, QWidget *parent)
    : QWidget(parent), m_viewModel(viewModel)
{
    m_rows = new SettingRowList(8);

    m_appBar = AppBar::framePage(this, QStringLiteral("场地"), m_rows);
    m_appBar->setBackVisible(true);
    connect(m_appBar, &AppBar::backRequested, this, &MiningPlaceConfigPage::backRequested);
    AppBar *bar = m_appBar;
    // The icon colour is computed from the bar's background whenever the button asks for it, so it
    // follows a change of that background.
    auto *add = new RowIconButton(
        QString::fromLatin1(Icons::kAdd),
        [bar](const AppColorScheme &) { return AppTheme::contrastOn(bar->backgroundColor()); }, bar);
    add->setObjectName(QStringLiteral("place_add"));
    add->setFixedSize(48, 48);
    Tr::bindToolTip(add, QStringLiteral("新增"));
    m_addButton = add;
    m_appBar->addAction(add);
    // m_viewModel is a guarded pointer and turns null if the view model is destroyed before the
    // page.
    connect(add, &QToolButton::clicked, this, [this] {
        if (m_viewModel)
            m_viewModel->promptAddPlace();
    });

    if (m_viewModel)
        connect(m_viewModel, &ViewController::refresh, this, &MiningPlaceConfigPage::_rebuild);
    Tr::bind(this, [this] { _rebuild({}); });
}

ChoiceMark *MiningPlaceConfigPage::radio(int index) const
{
    SettingRow *r = row(index);
    return r ? r->findChild<ChoiceMark *>(kRadioName) : nullptr;
}

TextWidget *MiningPlaceConfigPage::nameText(int index) const
{
    SettingRow *r = row(index);
    return r ? r->findChild<TextWidget *>(kNameName) : nullptr;
}

int MiningPlaceConfigPage::rowCount() const
{
    return m_rows->rowCount();
}

SettingRow *MiningPlaceConfigPage::row(int index) const
{
    return m_rows->row(index);
}

QToolButton *MiningPlaceConfigPage::deleteButton(int index) const
{
    return m_rows->deleteButton(index);
}

// Ignores refreshes that do not concern the place list. Without a view model the list of places is
// empty, so the loop body, which uses m_viewModel unchecked, does not run.
void MiningPlaceConfigPage::_rebuild(const QStringList &viewIds)
{
    if (!ViewController::concerns(viewIds, SettingViewModel::kSelectPlaceRadio))
        return;
    QList<SettingRow *> rows;
    const QList<Place> places = m_viewModel ? m_viewModel->placeList() : QList<Place>();
    const std::optional<Place> current = m_viewModel ? m_viewModel->currentPlace() : std::nullopt;
    for (const Place &place : places) {
        auto *row = new SettingRow;
        auto *mark = new ChoiceMark(ChoiceMark::Shape::Radio, row);
        mark->setObjectName(kRadioName);
        // With no current place, no radio is set.
        mark->setOn(current && current->id == place.id);
        row->rowLayout()->addWidget(mark);
        auto *name = new TextWidget(place.placeName.value_or(QString()), row);
        name->setObjectName(kNameName);
        name->setTextStyle(kPlaceRowTextPixelSize);
        name->setSoftWrap(false);
        name->setMaxLines(1);
        // The name's own width is ignored and it takes the space left over, so a long name cannot
        // push the delete button out of the row.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->rowLayout()->addWidget(name, 1);
        RowIconButton *remove = RowIconButton::makeDelete(row);
        row->rowLayout()->addWidget(remove);

        const QString id = place.id.value_or(QString());
        // The view model is the context object, so the connection ends with it and the raw pointer
        // is not used afterwards. The id is captured by value because the list of places is gone
        // once this method returns.
        connect(row, &QAbstractButton::clicked, m_viewModel.data(),
                [vm = m_viewModel.data(), id] { vm->changeCurrentPlace(id); });
        // Passes the radio's click on to the row, so both ways of choosing a place run the same
        // handler.
        connect(mark, &QAbstractButton::clicked, row, &QAbstractButton::click);
        connect(remove, &QToolButton::clicked, m_viewModel.data(),
                [vm = m_viewModel.data(), place] { vm->confirmDelPlace(place); });
        rows.append(row);
    }
    m_rows->replaceRows(rows);
}
