/*
 * Shows the compact settings as a main page at index 0 of a stack, with at most one sub-page above
 * it. Mode and scan taps only go to the view model; its refresh signal then runs one rebuild,
 * which reads mode, place and scan state again and sets the widgets from them. The widgets are
 * built before that signal is connected, because the rebuild uses them without null checks. The
 * view model is held weakly, so the mode and scan handlers and the rebuild check it first.
 */
#include "mvvm/setting/setting_page.h"

#include "engine/scan_engine.h"

#include "mvvm/setting/mining_place_config_page.h"
#include "mvvm/setting/scan_network_config_page.h"
#include "mvvm/setting/setting_view_model.h"
#include "mvvm/setting/widgets/choice_mark.h"
#include "mvvm/setting/widgets/setting_row.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "style/icons.h"
#include "style/theme.h"
#include "utils/logger.h"
#include "widget/app_bar.h"
#include "widget/linear_progress_indicator.h"
#include "widget/text_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kRowTextPixelSize = 16;
constexpr int kChevronSize = 24;
constexpr int kMargin = 16;
constexpr int kButtonHeight = 44;

// The Ignored horizontal policy keeps the text's own width out of the layout. Callers add it with
// stretch 1, so it gets what is left beside the mark or chevron, and a long place name ends in an
// ellipsis on its single line instead of widening the page.
TextWidget *rowText(QWidget *parent)
{
    auto *text = new TextWidget(QString(), parent);
    text->setTextStyle(kRowTextPixelSize);
    text->setSoftWrap(false);
    text->setMaxLines(1);
    text->setOverflow(TextWidget::Overflow::Ellipsis);
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return text;
}

// A radio row of the usage mode: the mark and its label, tappable as a whole.
SettingRow *makeModeRow(const QString &labelKey, ChoiceMark **radio, QWidget *parent)
{
    auto *row = new SettingRow(parent);
    *radio = new ChoiceMark(ChoiceMark::Shape::Radio, row);
    row->rowLayout()->addWidget(*radio);
    TextWidget *label = rowText(row);
    label->setTextKey(labelKey);
    row->rowLayout()->addWidget(label, 1);
    // A click on the mark lands on the mark and not on the row around it, so it is passed on as a
    // row click. The page then connects to the row alone, and both ways of tapping reach the same
    // handler.
    QObject::connect(*radio, &QAbstractButton::clicked, row, &QAbstractButton::click);
    return row;
}

// A row opening a sub-page: its text and a chevron at the end.
SettingRow *navRow(TextWidget **text, QWidget *parent)
{
    auto *row = new SettingRow(parent);
    row->rowLayout()->setContentsMargins(kMargin, 4, 8, 4);
    *text = rowText(row);
    row->rowLayout()->addWidget(*text, 1);
    auto *chevron = new QLabel(row);
    chevron->setFixedSize(kChevronSize, kChevronSize);
    // The pixmap carries its colour, so it is drawn again on each theme change. The label is also
    // the context of the connection, which ends with it, so the captured pointer is not used after
    // the label is destroyed.
    const auto paint = [chevron] {
        chevron->setPixmap(Icons::pixmap(QString::fromLatin1(Icons::kChevronRight), kChevronSize,
                                         Theme::instance()->scheme().onSurfaceVariant));
    };
    QObject::connect(Theme::instance(), &Theme::changed, chevron, paint);
    paint();
    row->rowLayout()->addWidget(chevron);
    return row;
}

// HexArgb writes the colour as #AARRGGBB, so a partly transparent outline keeps its alpha in the
// style sheet, where the plain name() would drop it. Black at alpha 128 gives #80000000.
QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    const auto paint = [line] {
        line->setStyleSheet(QStringLiteral("background-color: %1; border: none;")
                                .arg(Theme::instance()->scheme().outline.name(QColor::HexArgb)));
    };
    QObject::connect(Theme::instance(), &Theme::changed, line, paint);
    paint();
    return line;
}

// A missing place, a place without a name and an empty name all give the dash, so a row does not
// break off after its separator.
QString nameOrDash(const std::optional<Place> &place)
{
    const QString name = place ? place->placeName.value_or(QString()) : QString();
    return name.isEmpty() ? QStringLiteral(" - ") : name;
}

} // namespace

SettingPage::SettingPage(QWidget *parent) : QWidget(parent)
{
    m_viewModel = ServiceRegistry::find<SettingViewModel>();
    Logger::log(QStringLiteral("SettingPage 页面挂载"));

    m_stack = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    m_main = new QWidget;
    QWidget *body = _buildMain();
    m_appBar = AppBar::framePage(m_main, QStringLiteral("设置"), body);
    m_stack->addWidget(m_main);

    // Without a view model the page still works as a view: the rebuild falls back to offline mode,
    // no current place and no running scan.
    if (m_viewModel)
        connect(m_viewModel, &ViewController::refresh, this, &SettingPage::_rebuild);
    Tr::bind(this, [this] { _rebuild({}); });
}

QWidget *SettingPage::_buildMain()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_progress = new LinearProgressIndicator(body);
    m_progress->hide();
    column->addWidget(m_progress);
    column->addSpacing(8);

    m_offlineRow = makeModeRow(QStringLiteral("离线模式"), &m_offlineRadio, body);
    m_onlineRow = makeModeRow(QStringLiteral("在线模式"), &m_onlineRadio, body);
    column->addWidget(m_offlineRow);
    column->addWidget(m_onlineRow);
    connect(m_offlineRow, &QAbstractButton::clicked, this, [this] {
        if (m_viewModel)
            m_viewModel->changeUsageMode(PlaceService::kOfflineMode);
    });
    connect(m_onlineRow, &QAbstractButton::clicked, this, [this] {
        if (m_viewModel)
            m_viewModel->changeUsageMode(PlaceService::kOnlineMode);
    });

    // The divider, both rows and the scan box share this parent, so online mode hides them with
    // one call. The rebuild hides the segment row and the scan box separately when there is no
    // current place, which leaves the place row as the way to choose one.
    m_offlineSection = new QWidget(body);
    auto *section = new QVBoxLayout(m_offlineSection);
    section->setContentsMargins(0, 8, 0, 0);
    section->setSpacing(0);
    section->addWidget(divider(m_offlineSection));
    m_placeRow = navRow(&m_placeText, m_offlineSection);
    m_segmentRow = navRow(&m_segmentText, m_offlineSection);
    section->addWidget(m_placeRow);
    section->addWidget(m_segmentRow);
    connect(m_placeRow, &QAbstractButton::clicked, this, &SettingPage::openPlaceList);
    connect(m_segmentRow, &QAbstractButton::clicked, this, &SettingPage::openSegmentList);

    m_scanBox = new QWidget(m_offlineSection);
    auto *scanLayout = new QVBoxLayout(m_scanBox);
    scanLayout->setContentsMargins(kMargin, 16, kMargin, 8);
    m_scanButton = new QPushButton(m_scanBox);
    m_scanButton->setObjectName(QStringLiteral("setting_start_scan"));
    m_scanButton->setCursor(Qt::PointingHandCursor);
    m_scanButton->setMinimumHeight(kButtonHeight);
    Tr::bindText(m_scanButton, QStringLiteral("开始扫描"));
    connect(m_scanButton, &QPushButton::clicked, this, [this] {
        if (m_viewModel)
            m_viewModel->startScan();
    });
    scanLayout->addWidget(m_scanButton);
    // What the running scan has done so far, under its button.
    m_scanStatus = new TextWidget(QString(), m_scanBox);
    m_scanStatus->setObjectName(QStringLiteral("setting_scan_status"));
    m_scanStatus->setAlignment(Qt::AlignCenter);
    m_scanStatus->hide();
    scanLayout->addSpacing(8);
    scanLayout->addWidget(m_scanStatus);
    section->addWidget(m_scanBox);

    column->addWidget(m_offlineSection);
    column->addStretch(1);
    return body;
}

void SettingPage::_rebuild(const QStringList &)
{
    // A handful of widgets: everything follows whatever part changed.
    const int mode = m_viewModel ? m_viewModel->usageMode() : PlaceService::kOfflineMode;
    const std::optional<Place> place = m_viewModel ? m_viewModel->currentPlace() : std::nullopt;
    const bool scanning = m_viewModel && m_viewModel->isScanning();

    m_progress->setVisible(scanning);
    m_offlineRadio->setOn(mode == PlaceService::kOfflineMode);
    m_onlineRadio->setOn(mode == PlaceService::kOnlineMode);
    m_offlineSection->setVisible(mode == PlaceService::kOfflineMode);

    const QString separator = QStringLiteral(" : ");
    m_placeText->setText(Tr::t(QStringLiteral("当前场地")) + separator + nameOrDash(place));
    m_segmentRow->setVisible(place.has_value());
    m_scanBox->setVisible(place.has_value());
    if (place)
        m_segmentText->setText(Tr::t(QStringLiteral("扫描网段")) + separator + nameOrDash(place));
    m_scanButton->setEnabled(!scanning);
    m_scanStatus->setVisible(scanning);
    if (scanning) {
        // The scanning flag is true only when the view model exists and its isScanning found an
        // engine, so neither pointer needs another check. With 120 of 254 addresses done and 7
        // miners found, the text gets 120, 254 and 7 for its three named values.
        const ScanEngine *engine = m_viewModel->scanEngine();
        m_scanStatus->setText(
            Tr::t(QStringLiteral("扫描进度"), {{QStringLiteral("done"), QString::number(engine->scanDone())},
                                               {QStringLiteral("total"), QString::number(engine->scanTotal())},
                                               {QStringLiteral("found"), QString::number(engine->minersFound())}}));
    }
}

// The cast gives nullptr for the main page and for the other sub-page, so a non-null result also
// means that this page is the one on screen.
MiningPlaceConfigPage *SettingPage::placePage() const
{
    return qobject_cast<MiningPlaceConfigPage *>(m_stack->currentWidget());
}

ScanNetworkConfigPage *SettingPage::segmentPage() const
{
    return qobject_cast<ScanNetworkConfigPage *>(m_stack->currentWidget());
}

void SettingPage::openPlaceList()
{
    auto *page = new MiningPlaceConfigPage(m_viewModel);
    connect(page, &MiningPlaceConfigPage::backRequested, this, &SettingPage::closeSubPage);
    _push(page);
}

void SettingPage::openSegmentList()
{
    auto *page = new ScanNetworkConfigPage(m_viewModel);
    connect(page, &ScanNetworkConfigPage::backRequested, this, &SettingPage::closeSubPage);
    _push(page);
}

void SettingPage::_push(QWidget *page)
{
    // Dropping an open sub-page first keeps the stack at two widgets at most: opening one list
    // over the other replaces it, and going back leads straight to the main page.
    closeSubPage();
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    // Not on the back button: it would show its focus frame as if it were pressed.
    page->setFocusPolicy(Qt::ClickFocus);
    page->setFocus();
}

void SettingPage::closeSubPage()
{
    // Index 0 is the main page and stays. removeWidget takes a page out of the stack without
    // deleting it, so the count falls by one in each pass and deleteLater frees the page. The
    // delay matters because this can run as a slot of that page's backRequested: deleting at once
    // would destroy the sender while its signal is still being delivered.
    while (m_stack->count() > 1) {
        QWidget *page = m_stack->widget(m_stack->count() - 1);
        m_stack->removeWidget(page);
        page->deleteLater();
    }
    m_stack->setCurrentWidget(m_main);
}

SettingViewModel *SettingPage::viewModel() const
{
    return m_viewModel;
}
