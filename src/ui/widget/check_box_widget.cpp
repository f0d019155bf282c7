/*
 * Turns left clicks and the Space, Return and Enter keys into requests to flip a boolean that the
 * owner holds. Both kinds of input end in tap(), which leaves m_value alone; the picture changes
 * once the owner calls setValue(). A custom view is shown or hidden by syncViews(), while
 * paintEvent() draws the circle for a value that has no view.
 */
#include "widget/check_box_widget.h"

#include "style/icons.h"
#include "style/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

CheckBoxWidget::CheckBoxWidget(bool value, std::function<void(bool)> onChanged, QWidget *parent)
    : QWidget(parent), m_value(value), m_onChanged(std::move(onChanged))
{
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("check box"));
}

// Neither the callback nor changed() fires here, so an owner may call this from inside either one
// without a loop.
void CheckBoxWidget::setValue(bool value)
{
    if (m_value == value)
        return;
    m_value = value;
    syncViews();
    update();
}

void CheckBoxWidget::setCheckedView(QWidget *view)
{
    delete m_checkedView;
    m_checkedView = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
        // Lets clicks over the view reach this box, whose mouseReleaseEvent() handles them.
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Changing parent hides a widget, so the view has to be shown again here if it matches
    // m_value.
    syncViews();
}

void CheckBoxWidget::setUncheckedView(QWidget *view)
{
    delete m_uncheckedView;
    m_uncheckedView = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    syncViews();
}

void CheckBoxWidget::syncViews()
{
    if (m_checkedView)
        m_checkedView->setVisible(m_value);
    if (m_uncheckedView)
        m_uncheckedView->setVisible(!m_value);
}

void CheckBoxWidget::tap()
{
    // Taken before the callback, which may already call setValue(): starting from false, the
    // callback and the signal both get true.
    const bool requested = !m_value;
    if (m_onChanged)
        m_onChanged(requested);
    emit changed(requested);
}

void CheckBoxWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
    QWidget::mouseReleaseEvent(event);
}

void CheckBoxWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        tap();
        // Skipping the base handler keeps the event accepted, so the key does not go on to a
        // parent.
        return;
    }
    QWidget::keyPressEvent(event);
}

void CheckBoxWidget::paintEvent(QPaintEvent *)
{
    const bool custom = m_value ? bool(m_checkedView) : bool(m_uncheckedView);
    if (custom)
        return;
    const AppColorScheme &s = Theme::instance()->scheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the 1.5 pen: an outline from 0.75 to 19.25 covers 0 to 20 and is not cut off.
    const QRectF area(0.75, 0.75, kSize - 1.5, kSize - 1.5);
    if (m_value) {
        const QColor fill = s.dark ? s.primary : s.tertiary;
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(area);
        painter.drawPixmap(QPointF(3, 3), Icons::pixmap(QString::fromLatin1(Icons::kCheck), 14,
                                                        s.dark ? s.onPrimary : s.onTertiary, devicePixelRatioF()));
    } else {
        painter.setPen(QPen(s.outline, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(area);
    }
    if (hasFocus()) {
        painter.setPen(QPen(s.primary, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}
