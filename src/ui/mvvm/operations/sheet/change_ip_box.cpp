/*
 * Paints a rounded, unfilled outline in the current theme colour and repaints when the theme
 * changes.
 */
#include "mvvm/operations/sheet/change_ip_box.h"

#include "style/theme.h"

#include <QPainter>

ChangeIpBox::ChangeIpBox(QWidget *parent) : QWidget(parent)
{
    connect(Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void ChangeIpBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::instance()->scheme().tertiary, kBorderWidth));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so the rectangle moves in by half its width, 0.25 here, to
    // keep the outer half from being clipped.
    const double inset = kBorderWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRadius, kRadius);
}
