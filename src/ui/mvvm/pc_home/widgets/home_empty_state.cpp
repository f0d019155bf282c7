#include "mvvm/pc_home/widgets/home_empty_state.h"

#include "style/assets.h"
#include "style/theme.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

HomeEmptyState::HomeEmptyState(QWidget *parent) : QWidget(parent)
{
    m_picture = new QLabel;
    m_picture->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_picture, 0, Qt::AlignCenter);
    connect(Theme::instance(), &Theme::changed, this, &HomeEmptyState::_apply);
    _apply();
}

void HomeEmptyState::setScanning(bool scanning)
{
    if (m_scanning == scanning && !m_pictureName.isEmpty())
        return;
    m_scanning = scanning;
    _apply();
}

int HomeEmptyState::pictureWidth() const
{
    return m_scanning ? kScanningWidth : kEmptyWidth;
}

void HomeEmptyState::_apply()
{
    if (m_scanning)
        m_pictureName = QString::fromLatin1(Theme::instance()->isDark() ? Assets::kNothingDark : Assets::kNothing);
    else
        m_pictureName = QString::fromLatin1(Assets::kEmptyData);
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap(Assets::path(m_pictureName));
    if (!pixmap.isNull()) {
        pixmap = pixmap.scaledToWidth(qRound(pictureWidth() * ratio), Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
    }
    m_picture->setPixmap(pixmap);
}
