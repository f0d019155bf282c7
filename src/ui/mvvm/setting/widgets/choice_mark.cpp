/*
 * Draws a radio or check mark by hand in a fixed-size button. The state comes in through setOn(),
 * and paintEvent() combines it with the pointer state and the current scheme. Colours are not kept
 * between paints, so a theme change needs no more than a repaint.
 */
#include "mvvm/setting/widgets/choice_mark.h"

#include "style/theme.h"

#include <QPainter>
#include <QPainterPath>

ChoiceMark::ChoiceMark(Shape shape, QWidget *parent) : QAbstractButton(parent), m_shape(shape)
{
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(shape == Shape::Radio ? QStringLiteral("radio") : QStringLiteral("check"));
    connect(Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void ChoiceMark::setOn(bool on)
{
    // Setting the state it already has schedules no repaint, so an owner may push its state on
    // each refresh.
    if (m_on == on)
        return;
    m_on = on;
    update();
}

void ChoiceMark::paintEvent(QPaintEvent *)
{
    const AppColorScheme &s = Theme::instance()->scheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Tertiary, as the desktop marks its current place: the light theme's primary is too
    // pale to read as "selected".
    if (isDown() || underMouse()) {
        QColor halo = s.tertiary;
        halo.setAlphaF(isDown() ? 0.16 : 0.08);
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(rect());
    }
    const QColor color = m_on ? s.tertiary : s.onSurfaceVariant;
    // Centred in the button: (40 - 20) / 2 = 10 gives a 20 x 20 square at (10, 10), drawn in by 1
    // to 18 x 18 because the 2-pixel pen reaches 1 pixel outside the outline.
    const QRectF box =
        QRectF((width() - kMarkSize) / 2.0, (height() - kMarkSize) / 2.0, kMarkSize, kMarkSize).adjusted(1, 1, -1, -1);
    if (m_shape == Shape::Radio) {
        p.setPen(QPen(color, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(box);
        if (m_on) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(box.center(), 5, 5);
        }
        return;
    }
    if (!m_on) {
        p.setPen(QPen(color, 2));
        p.setBrush(Qt::NoBrush);
        // Drawn in once more to 16 x 16, so that with its pen the empty box covers the same 18
        // pixels as the filled one.
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(box, 3, 3);
    QPainterPath tick;
    // Points are fractions of the box: with its corner at (11, 11) and 18 wide, the tick starts
    // near (15, 20.4).
    tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
    tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
    p.setPen(QPen(s.onTertiary, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}
