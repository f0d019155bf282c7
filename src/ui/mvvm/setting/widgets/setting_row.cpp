/*
 * A button whose face is the layout its owner fills through rowLayout(); the class itself paints
 * only a tint.
 */
#include "mvvm/setting/widgets/setting_row.h"

#include "style/theme.h"

#include <QHBoxLayout>
#include <QPainter>

SettingRow::SettingRow(QWidget *parent) : QAbstractButton(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint on enter and leave, which paintEvent() needs since it reads underMouse().
    setAttribute(Qt::WA_Hover);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(8, 4, 12, 4);
    m_layout->setSpacing(8);
    connect(Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

QSize SettingRow::sizeHint() const
{
    const QSize hint = m_layout->sizeHint();
    // The layout's hint includes its margins: a 40-pixel button gives 4 + 40 + 4 = 48, raised to
    // 52, while taller content keeps its own height.
    return {hint.width(), qMax(kMinHeight, hint.height())};
}

QSize SettingRow::minimumSizeHint() const
{
    const QSize hint = m_layout->minimumSize();
    return {hint.width(), qMax(kMinHeight, hint.height())};
}

void SettingRow::paintEvent(QPaintEvent *)
{
    if (!isDown() && !underMouse())
        return;
    QColor tint = Theme::instance()->scheme().onSurface;
    tint.setAlphaF(isDown() ? 0.10 : 0.05);
    QPainter p(this);
    p.fillRect(rect(), tint);
}
