/*
 * Paints a navigation entry by hand from three states: selected, hovered and focused. The setters
 * and mouse events just store a state and ask for a repaint, and paintEvent() derives fill, weight
 * and text colour from them. A click does not select the entry by itself; the owner has to call
 * setSelected().
 */
#include "mvvm/pc_setting/widgets/setting_nav_button.h"

#include "i18n/tr.h"
#include "style/theme.h"

#include <QPainter>
#include <QPainterPath>

SettingNavButton::SettingNavButton(const QString &nameKey, QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Tr::bindText(this, nameKey);
    connect(Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void SettingNavButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize SettingNavButton::sizeHint() const
{
    QFont f = font();
    f.setPixelSize(15);
    // Measured with the font size that paintEvent() uses. The 32 pixels cover its text margins of
    // 16 and 8 and leave 8 spare for the wider bold text: a text of 100 asks for 132.
    return {QFontMetrics(f).horizontalAdvance(text()) + 32, kHeight};
}

void SettingNavButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SettingNavButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SettingNavButton::paintEvent(QPaintEvent *)
{
    const AppColorScheme &s = Theme::instance()->scheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = Qt::transparent;
    // Selection wins over hover and focus; with none of them the fill stays transparent and no
    // background is painted.
    if (m_selected)
        fill = s.primary;
    else if (m_hovered || hasFocus())
        fill = s.primaryContainer;
    if (fill.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
        p.fillPath(path, fill);
    }
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    p.setFont(f);
    p.setPen(m_selected ? s.onPrimary : (m_hovered ? s.onPrimaryContainer : s.onSurface));
    const QRect textRect = rect().adjusted(16, 0, -8, 0);
    // Text too long for the rectangle ends in an ellipsis: a button 200 wide leaves it 176.
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(f).elidedText(text(), Qt::ElideRight, textRect.width()));
}
