#include "mvvm/pc_home/widgets/home_header_row.h"

#include "app/shortcut_list.h"
#include "i18n/tr.h"
#include "mvvm/pc_home/widgets/pc_search_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

HomeHeaderRow::HomeHeaderRow(QWidget *parent) : QWidget(parent)
{
    m_search = new PcSearchWidget;
    m_rescan = new QPushButton;
    m_rescan->setObjectName(QStringLiteral("homeRescanButton"));
    Tr::bindText(m_rescan, QStringLiteral("重新扫描"));
    m_stop = new QPushButton;
    m_stop->setObjectName(QStringLiteral("homeStopScanButton"));
    Tr::bindText(m_stop, QStringLiteral("停止"));
    Tr::bindToolTip(m_stop, QStringLiteral("停止扫描"));
    m_stop->hide();
    m_customColumns = new QPushButton;
    m_customColumns->setObjectName(QStringLiteral("homeCustomColumnsButton"));
    Tr::bindText(m_customColumns, QStringLiteral("自定义列"));
    m_export = new QPushButton;
    m_export->setObjectName(QStringLiteral("homeExportButton"));
    Tr::bindText(m_export, QStringLiteral("导出"));
    ShortcutList::bindToolTip(m_rescan, QStringLiteral("重新扫描"), ShortcutList::Action::Rescan);
    ShortcutList::bindToolTip(m_export, QStringLiteral("导出CSV"), ShortcutList::Action::Export);
    ShortcutList::bindToolTip(m_search->lineEdit(), QStringLiteral("搜索IP"), ShortcutList::Action::Search);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_search);
    layout->addStretch(1);
    m_scanStatus = new QLabel;
    m_scanStatus->setObjectName(QStringLiteral("homeScanStatus"));
    m_scanStatus->hide();
    layout->addWidget(m_scanStatus);
    layout->addSpacing(kButtonGap);
    layout->addWidget(m_rescan);
    layout->addSpacing(kButtonGap);
    layout->addWidget(m_stop);
    layout->addSpacing(kButtonGap);
    layout->addWidget(m_customColumns);
    layout->addSpacing(kButtonGap);
    layout->addWidget(m_export);
    // The search field and its button come first, then the buttons as they stand.
    QWidget *searchEnd = m_search->lineEdit();
    if (auto *submit = m_search->findChild<QPushButton *>(QStringLiteral("pcSearchSubmit"))) {
        QWidget::setTabOrder(searchEnd, submit);
        searchEnd = submit;
    }
    QWidget::setTabOrder(searchEnd, m_rescan);
    QWidget::setTabOrder(m_rescan, m_stop);
    QWidget::setTabOrder(m_stop, m_customColumns);
    QWidget::setTabOrder(m_customColumns, m_export);

    connect(m_rescan, &QPushButton::clicked, this, &HomeHeaderRow::rescanPressed);
    connect(m_stop, &QPushButton::clicked, this, &HomeHeaderRow::stopPressed);
    connect(m_customColumns, &QPushButton::clicked, this, &HomeHeaderRow::customColumnsPressed);
    connect(m_export, &QPushButton::clicked, this, &HomeHeaderRow::exportPressed);
    Tr::bind(this, [this] { setScanProgress(m_scanStatus->isVisibleTo(this), m_done, m_total, m_found); });
}

void HomeHeaderRow::setScanProgress(bool scanning, int done, int total, int found)
{
    m_done = done;
    m_total = total;
    m_found = found;
    m_scanStatus->setVisible(scanning);
    m_scanStatus->setText(Tr::t(QStringLiteral("扫描进度"), {{QStringLiteral("done"), QString::number(done)},
                                                             {QStringLiteral("total"), QString::number(total)},
                                                             {QStringLiteral("found"), QString::number(found)}}));
}

void HomeHeaderRow::setScanning(bool scanning)
{
    m_rescan->setEnabled(!scanning);
    m_stop->setVisible(scanning);
}
