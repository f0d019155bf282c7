#include "mvvm/pc_report/pc_report_page.h"

#include "mvvm/pc_report/pc_report_controller.h"
#include "service/service_registry.h"
#include "style/assets.h"
#include "widget/app_bar.h"

#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

PcReportPage::PcReportPage(QWidget *parent) : QWidget(parent)
{
    m_appBar = new AppBar;
    m_appBar->setTitle(QStringLiteral("pc_report"));

    m_movie = new QMovie(Assets::path(QString::fromLatin1(Assets::kSendCommand)), QByteArray(), this);
    m_movie->setScaledSize(QSize(kPictureSize, kPictureSize));
    m_picture = new QLabel;
    m_picture->setFixedSize(kPictureSize, kPictureSize);
    m_picture->setMovie(m_movie);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addStretch(1);
    layout->addWidget(m_picture, 0, Qt::AlignCenter);
    layout->addStretch(1);

    m_controller = ServiceRegistry::find<PcReportController>();
    const bool made = !m_controller;
    if (made)
        m_controller = ServiceRegistry::put(new PcReportController, this);
    connect(m_controller, &ViewController::refresh, this, &PcReportPage::rebuild);
    if (made)
        m_controller->onReady();
}

void PcReportPage::rebuild(const QStringList &viewIds)
{
    if (!ViewController::concerns(viewIds, PcReportController::kViewId))
        return;
    if (m_movie->state() != QMovie::Running)
        m_movie->start();
}
