/*
 * Shows one miner's stored record, with a button that asks the miner again and an area for its raw
 * reply. A click goes through refresh() to the view model, and the answer returns to _onRefreshed,
 * which reloads the record and fills the views. m_refreshing lets only one request run at a time.
 * Colours are set at construction and again on each theme change.
 */
#include "mvvm/home/machine_detail_page.h"

#include "i18n/tr.h"
#include "mvvm/home/home_view_model.h"
#include "mvvm/home/widgets/machine_detail_field_list.h"
#include "style/theme.h"
#include "utils/logger.h"
#include "widget/app_bar.h"
#include "widget/raw_reply_view.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

MachineDetailPage::MachineDetailPage(const MachineLogModel &record, HomeViewModel *viewModel, QWidget *parent)
    : QWidget(parent), m_record(record), m_viewModel(viewModel)
{
    setObjectName(QStringLiteral("machine_detail_page"));
    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_fields = new MachineDetailFieldList(body);
    m_fields->setRecord(m_record);
    // The list takes the focus when the page opens (arrow keys and page keys scroll it),
    // rather than the back button, which would show as pressed.
    m_fields->setFocusPolicy(Qt::StrongFocus);
    m_fields->setFocus();
    // Stretch 3 here against 2 for the raw reply. While the reply is hidden it takes no room, so
    // the list has the space to itself until the first answer.
    column->addWidget(m_fields, 3);

    auto *buttonRow = new QVBoxLayout;
    buttonRow->setContentsMargins(kMargin, kMargin / 2, kMargin, kMargin / 2);
    m_refreshButton = new QPushButton(body);
    m_refreshButton->setObjectName(QStringLiteral("machine_detail_refresh"));
    m_refreshButton->setCursor(Qt::PointingHandCursor);
    m_refreshButton->setMinimumHeight(kButtonHeight);
    Tr::bindText(m_refreshButton, QStringLiteral("刷新"));
    connect(m_refreshButton, &QPushButton::clicked, this, &MachineDetailPage::refresh);
    buttonRow->addWidget(m_refreshButton);
    column->addLayout(buttonRow);

    // The raw reply of the last refresh: selectable, scrolled, shown once there is one.
    m_raw = new RawReplyView(kRawPixelSize, body);
    m_raw->setContentsMargins(kMargin, 0, kMargin, 0);
    m_raw->hide();
    column->addWidget(m_raw, 2);

    m_appBar = AppBar::framePage(this, QString(), body);
    m_appBar->setTitle(m_record.ip.value_or(QString()));
    m_appBar->setBackVisible(true);
    connect(m_appBar, &AppBar::backRequested, this, &MachineDetailPage::backRequested);
    connect(Theme::instance(), &Theme::changed, this, &MachineDetailPage::_applyColors);
    // Has to come after m_raw is created, since the style sheet is set on it.
    _applyColors();
    Logger::log(QStringLiteral("MachineDetailPage 矿机详情挂载"));
}

MachineDetailPage::~MachineDetailPage()
{
    Logger::log(QStringLiteral("MachineDetailPage 矿机详情卸载"));
}

void MachineDetailPage::refresh()
{
    // Further calls are ignored until the answer has arrived, as is any call without a view model.
    if (m_refreshing || !m_viewModel)
        return;
    m_refreshing = true;
    m_refreshButton->setEnabled(false);
    // The answer may come after the page was closed.
    QPointer<MachineDetailPage> self(this);
    m_viewModel->refreshDetail(m_record, [self](const QString &rawReply) {
        if (self)
            self->_onRefreshed(rawReply);
    });
}

// Runs for failures too, so the button is released before the reply is looked at; otherwise one
// failed attempt would block the page for good.
void MachineDetailPage::_onRefreshed(const QString &rawReply)
{
    m_refreshing = false;
    m_refreshButton->setEnabled(true);
    if (rawReply.isEmpty())
        return; // the view model told the operator; the page keeps what it showed
    if (m_record.id) {
        // The view model has already read the table by now, so this picks up the new row. If no
        // row is found, the page keeps its old record.
        if (const std::optional<MachineLogModel> stored = m_viewModel->machineById(*m_record.id))
            m_record = *stored;
    }
    m_fields->setRecord(m_record);
    m_appBar->setTitle(m_record.ip.value_or(QString()));
    m_rawReply = rawReply;
    m_raw->setPlainText(rawReply);
    m_raw->show();
}

void MachineDetailPage::_applyColors()
{
    const AppColorScheme &scheme = Theme::instance()->scheme();
    // Without this a child widget does not paint its Window colour, and the palette change below
    // would not show.
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, scheme.background);
    setPalette(page);
    // The colours are written into the text, so it must be built again for each theme. The first
    // arg call fills %1 to %3 and the second fills %4 with the margin. HexArgb keeps the
    // transparency of the outline colour, which name() alone would drop.
    m_raw->setStyleSheet(
        QStringLiteral("QPlainTextEdit#machine_detail_raw_reply { background-color: %1; color: %2;"
                       " border: none; border-top: 1px solid %3; padding: 4px %4px; }")
            .arg(scheme.surfaceVariant.name(), scheme.onSurfaceVariant.name(), scheme.outline.name(QColor::HexArgb))
            .arg(kMargin));
}
