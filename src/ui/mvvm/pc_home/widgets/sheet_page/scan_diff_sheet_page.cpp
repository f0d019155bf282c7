#include "mvvm/pc_home/widgets/sheet_page/scan_diff_sheet_page.h"

#include "i18n/tr.h"
#include "mvvm/pc_home/datasource/scan_diff_table_model.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "widget/text_widget.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

namespace {

constexpr int kMinWidth = 720;
constexpr int kMaxWidth = 1040;
constexpr int kMaxVisibleRows = 10;

} // namespace

ScanDiffSheetPage::ScanDiffSheetPage(PcHomeController *controller, QWidget *parent)
    : SheetPage(QStringLiteral("扫描对比"), kMinWidth, kMaxWidth, parent), m_controller(controller)
{
    m_caption = new TextWidget(QString(), this);
    m_caption->setObjectName(QStringLiteral("scan_diff_caption"));
    m_caption->setSoftWrap(true);
    body()->addWidget(m_caption);

    m_model = new ScanDiffTableModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("scan_diff_table"));
    m_table->setModel(m_model);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    body()->addWidget(m_table);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    m_export = new QPushButton(this);
    m_export->setObjectName(QStringLiteral("scan_diff_export"));
    m_select = new QPushButton(this);
    m_select->setObjectName(QStringLiteral("scan_diff_select"));
    for (QPushButton *button : {m_export, m_select}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumSize(120, 40);
        buttons->addWidget(button);
    }
    Tr::bindText(m_export, QStringLiteral("导出CSV"));
    Tr::bindText(m_select, QStringLiteral("选中以批量操作"));
    body()->addLayout(buttons);

    connect(m_export, &QPushButton::clicked, controller, &PcHomeController::exportScanDiff);
    connect(m_select, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->selectScanDiffForBatch();
        emit closeRequested();
    });
    connect(controller, &ViewController::refresh, this, [this](const QStringList &viewIds) {
        if (PcHomeController::concerns(viewIds, PcHomeController::kScanDiffBanner))
            _reload();
    });
    Tr::bind(this, [this] { _reload(); });
}

void ScanDiffSheetPage::_reload()
{
    if (!m_controller || !m_controller->scanDiff())
        return;
    const ScanDiffResult &result = *m_controller->scanDiff();
    if (result.scan.id != m_model->result().scan.id || m_model->rowCount() != result.entries.size()) {
        m_model->setResult(result);
        m_table->resizeColumnsToContents();
        // As tall as its lines up to ten of them; a longer list scrolls inside the table, so
        // the buttons stay in view.
        const int rows = qMin(m_model->rowCount(), kMaxVisibleRows);
        const int rowHeight = m_table->verticalHeader()->defaultSectionSize();
        m_table->setFixedHeight(m_table->horizontalHeader()->sizeHint().height() + qMax(rows, 1) * rowHeight +
                                2 * m_table->frameWidth());
        // As wide as its columns, within the sheet's limit, so a change reads whole.
        int width = 2 * m_table->frameWidth();
        for (int column = 0; column < ScanDiffTableModel::ColumnCount; ++column)
            width += m_table->horizontalHeader()->sectionSize(column);
        if (m_model->rowCount() > kMaxVisibleRows)
            width += m_table->verticalScrollBar()->sizeHint().width();
        m_table->setMinimumWidth(qMin(width, kMaxWidth - 2 * kSidePadding));
    }
    const QString when =
        QLocale().toString(QDateTime::fromMSecsSinceEpoch(result.scan.finishedMs), QLocale::ShortFormat);
    m_caption->setText(
        Tr::t(QStringLiteral("扫描对比说明"), {{QStringLiteral("time"), when},
                                               {QStringLiteral("count"), QString::number(result.scan.answeredCount)},
                                               {QStringLiteral("asked"), QString::number(result.scan.askedCount)}}));
}
