/*
 * Paints a checkable button by hand: a pill with an icon centred on it and the translated label
 * beneath. The checked state selects the icon, its colour, the pill's fill and the label's weight,
 * while the measures and colours come from setStyle(). The label is looked up from its key at each
 * use, so a language change needs just a new accessible name, a new layout and a repaint.
 */
#include "widget/nav_destination_button.h"

#include "i18n/tr.h"
#include "style/icons.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

NavDestinationButton::NavDestinationButton(const QString &icon, const QString &selectedIcon, const QString &labelKey,
                                           QWidget *parent)
    : QAbstractButton(parent), m_icon(icon), m_selectedIcon(selectedIcon), m_labelKey(labelKey)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab but not by a click, so pressing it with the mouse leaves the focus where it
    // was.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover); // repaint the hover pill on enter and leave
    setAccessibleName(label());
}

void NavDestinationButton::setStyle(const Style &style)
{
    m_style = style;
    updateGeometry();
    update();
}

QString NavDestinationButton::label() const
{
    return Tr::t(m_labelKey);
}

QFont NavDestinationButton::labelFont() const
{
    QFont f = font();
    f.setPixelSize(kLabelPixelSize);
    f.setWeight(isChecked() ? QFont::DemiBold : QFont::Medium);
    return f;
}

// Measured at the checked weight, DemiBold, whatever the state, so checking the button does not
// change its size. With the default 56 x 32 indicator the width is at least 72.
QSize NavDestinationButton::sizeHint() const
{
    QFont bold = font();
    bold.setPixelSize(kLabelPixelSize);
    bold.setWeight(QFont::DemiBold);
    const QFontMetrics fm(bold);
    const int width = qMax(m_style.indicator.width() + 16, fm.horizontalAdvance(label()) + 16);
    const int height = 4 + m_style.indicator.height() + kLabelGap + fm.height() + m_style.bottomSpace;
    return {width, height};
}

void NavDestinationButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    const QSize ind = m_style.indicator;
    // The 4 pixels above the pill are the leading 4 in sizeHint(); change both together.
    const QRectF indicator(QPointF((width() - ind.width()) / 2.0, 4), QSizeF(ind));
    if (isChecked()) {
        QPainterPath pill;
        pill.addRoundedRect(indicator, ind.height() / 2.0, ind.height() / 2.0);
        p.fillPath(pill, m_style.indicatorColor);
    } else if (underMouse()) {
        QPainterPath pill;
        pill.addRoundedRect(indicator, ind.height() / 2.0, ind.height() / 2.0);
        QColor hover = m_style.iconColor;
        hover.setAlphaF(0.08);
        p.fillPath(pill, hover);
    }

    const QString iconName = isChecked() ? m_selectedIcon : m_icon;
    const QColor iconColor = isChecked() ? m_style.selectedIconColor : m_style.iconColor;
    const QPixmap icon = Icons::pixmap(iconName, kIconSize, iconColor, devicePixelRatioF());
    const QPointF iconPos(indicator.center().x() - kIconSize / 2.0, indicator.center().y() - kIconSize / 2.0);
    p.drawPixmap(iconPos, icon);

    p.setFont(labelFont());
    p.setPen(m_style.labelColor);
    const QFontMetrics fm(labelFont());
    const QRectF labelRect(0, indicator.bottom() + kLabelGap, width(), fm.height());
    p.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop, label());

    if (hasFocus() && m_keyboardFocus) {
        // Drawn around the pill, on the bar's own background: the label's colour shows there
        // whatever fills the pill.
        QPen focus(m_style.labelColor, 1, Qt::DotLine);
        p.setPen(focus);
        // The ring lies 2 pixels outside the pill and its radius grows by the same 2: 16 becomes
        // 18 at a height of 32.
        p.drawRoundedRect(indicator.adjusted(-2, -2, 2, 2), ind.height() / 2.0 + 2, ind.height() / 2.0 + 2);
    }
}

void NavDestinationButton::focusInEvent(QFocusEvent *event)
{
    // Remembered here because paintEvent() cannot tell how the focus came; focus set by code or by
    // activating the window shows no ring.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void NavDestinationButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        setAccessibleName(label());
        updateGeometry();
        update();
    }
    QAbstractButton::changeEvent(event);
}
