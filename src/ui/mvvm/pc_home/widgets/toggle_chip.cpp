/*
 * Draws a checkable text button by hand. Event handlers only record state and ask for a repaint;
 * paintEvent() reads the theme, the checked, pressed and focus state afresh. Size depends on text
 * and font alone.
 */
#include "mvvm/pc_home/widgets/toggle_chip.h"

#include "style/app_theme.h"
#include "style/theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

ToggleChip::ToggleChip(const QString &text, QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Colours are looked up while painting, so a repaint is enough after a theme change.
    connect(Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

QSize ToggleChip::sizeHint() const
{
    const QFontMetrics fm(font());
    // A text 50 pixels wide gives 50 + 2 * 12 = 74 by 32.
    return {fm.horizontalAdvance(text()) + 2 * kPaddingX, kHeight};
}

void ToggleChip::paintEvent(QPaintEvent *)
{
    const AppColorScheme &s = Theme::instance()->scheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards keeps the 1-pixel border inside the widget: at width 80 its centre line
    // runs from 0.5 to 79.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    QColor fill = s.surface;
    QColor ink = s.onSurface;
    QColor border = s.outline;
    if (isChecked()) {
        // The light scheme's primary container is nearly white, so a selected chip takes
        // the primary colour there; in the dark scheme the primary container stands out.
        fill = s.dark ? s.primaryContainer : s.primary;
        ink = s.dark ? s.onPrimaryContainer : s.onPrimary;
        border = fill;
    }
    if (m_hovered || isDown() || hasFocus())
        fill = AppTheme::blend(fill, ink, isDown() ? 0.16 : 0.08);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, kRadius, kRadius);

    // Faded after the fill was blended with the ink, so a disabled chip dims its text only.
    if (!isEnabled())
        ink.setAlphaF(0.38);
    p.setPen(ink);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

void ToggleChip::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ToggleChip::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ToggleChip::changeEvent(QEvent *event)
{
    // The size hint depends on the font, and the layout must be told to ask for it again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}
