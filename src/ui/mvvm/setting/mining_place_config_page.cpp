#include "mvvm/setting/mining_place_config_page.h"

#include "mvvm/setting/setting_view_model.h"
#include "mvvm/setting/widgets/choice_mark.h"
#include "mvvm/setting/widgets/row_icon_button.h"
#include "mvvm/setting/widgets/setting_row.h"
#include "style/app_theme.h"
#include "style/icons.h"
#include "widget/app_bar.h"
#include "widget/text_widget.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kRowTextPixelSize = 16;
const QString kRadioName = QStringLiteral("place_radio");
const QString kNameName = QStringLiteral("place_name");

} // namespace

MiningPlaceConfigPage::MiningPlaceConfigPage(SettingViewModel *viewModel, QWidget *parent)
    : QWidget(parent), m_viewModel(viewModel)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(0);
    m_list = new QVBoxLayout;
    m_list->setSpacing(0);
    column->addLayout(m_list);
    m_empty = new TextWidget(QString(), content);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(16, 24, 16, 24);
    column->addWidget(m_empty);
    column->addStretch(1);
    scroll->setWidget(content);

    m_appBar = AppBar::framePage(this, QStringLiteral("场地"), scroll);
    m_appBar->setBackVisible(true);
    connect(m_appBar, &AppBar::backRequested, this, &MiningPlaceConfigPage::backRequested);
    AppBar *bar = m_appBar;
    auto *add = new RowIconButton(
        QString::fromLatin1(Icons::kAdd),
        [bar](const AppColorScheme &) { return AppTheme::contrastOn(bar->backgroundColor()); }, bar);
    add->setObjectName(QStringLiteral("place_add"));
    add->setFixedSize(48, 48);
    Tr::bindToolTip(add, QStringLiteral("新增"));
    m_addButton = add;
    m_appBar->addAction(add);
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

QToolButton *MiningPlaceConfigPage::deleteButton(int index) const
{
    SettingRow *r = row(index);
    return r ? r->findChild<QToolButton *>(QStringLiteral("setting_row_delete")) : nullptr;
}

void MiningPlaceConfigPage::_rebuild(const QStringList &viewIds)
{
    if (!ViewController::concerns(viewIds, SettingViewModel::kSelectPlaceRadio))
        return;
    // Later: the row being tapped may be the one that asked for this rebuild.
    for (SettingRow *old : std::as_const(m_rows)) {
        old->hide();
        old->deleteLater();
    }
    m_rows.clear();
    if (!m_viewModel)
        return;
    const QList<Place> places = m_viewModel->placeList();
    const std::optional<Place> current = m_viewModel->currentPlace();
    for (const Place &place : places) {
        auto *row = new SettingRow;
        auto *mark = new ChoiceMark(ChoiceMark::Shape::Radio, row);
        mark->setObjectName(kRadioName);
        mark->setOn(current && current->id == place.id);
        row->rowLayout()->addWidget(mark);
        auto *name = new TextWidget(place.placeName.value_or(QString()), row);
        name->setObjectName(kNameName);
        name->setTextStyle(kRowTextPixelSize);
        name->setSoftWrap(false);
        name->setMaxLines(1);
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->rowLayout()->addWidget(name, 1);
        RowIconButton *remove = RowIconButton::makeDelete(row);
        row->rowLayout()->addWidget(remove);

        const QString id = place.id.value_or(QString());
        connect(row, &QAbstractButton::clicked, m_viewModel.data(),
                [vm = m_viewModel.data(), id] { vm->changeCurrentPlace(id); });
        connect(mark, &QAbstractButton::clicked, row, &QAbstractButton::click);
        connect(remove, &QToolButton::clicked, m_viewModel.data(),
                [vm = m_viewModel.data(), place] { vm->confirmDelPlace(place); });
        m_list->addWidget(row);
        m_rows.append(row);
    }
    m_empty->setText(places.isEmpty() ? Tr::t(QStringLiteral("暂无数据")) : QString());
}
