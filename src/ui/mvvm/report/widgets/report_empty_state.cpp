/*
 * Shows a picture above a line of text, both centred by a vertical layout. applyTheme() picks the
 * picture and the text colour from the current scheme, once during construction and again on each
 * theme change.
 */
#include "mvvm/report/widgets/report_empty_state.h"

#include "style/assets.h"
#include "style/theme.h"
#include "widget/text_widget.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

ReportEmptyState::ReportEmptyState(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("report_empty"));
    // Created without a parent; adding it to the layout installed on this widget makes it a child,
    // which Qt deletes with its parent. The same goes for the text.
    m_picture = new QLabel;
    m_picture->setAlignment(Qt::AlignCenter);
    m_text = new TextWidget;
    m_text->setTextKey(QStringLiteral("暂无数据"));
    m_text->setTextStyle(16);
    m_text->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    // Equal stretches above and below keep the block in the middle.
    layout->addStretch(1);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(Theme::instance(), &Theme::changed, this, &ReportEmptyState::applyTheme);
    // Needs both the label and the text, so it runs after they exist.
    applyTheme();
}

void ReportEmptyState::applyTheme()
{
    const AppColorScheme &s = Theme::instance()->scheme();
    m_pictureName = QString::fromLatin1(s.dark ? Assets::kNothingDark : Assets::kNothing);
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap(Assets::path(m_pictureName));
    // A picture that did not load is not scaled; the label then simply stays blank, while
    // m_pictureName still holds the name.
    if (!pixmap.isNull()) {
        // Scaled to device pixels and then marked with the ratio, which keeps it sharp: at a ratio
        // of 2 it is 360 pixels wide and still takes 180 in the layout.
        pixmap = pixmap.scaledToWidth(qRound(kPictureWidth * ratio), Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
    }
    m_picture->setPixmap(pixmap);
    m_text->setColor(s.onSurfaceVariant);
}
