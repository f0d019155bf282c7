/*
 * Shows one toggle in a fixed square and paints a translucent disc behind it while it is on. The
 * toggle itself holds the state: isOn() and the painting read it there, and a click on it reaches
 * the callback. sync() replaces the toggle only if its state differs, and does so without calling
 * the callback.
 */
#include "mvvm/home/widgets/home_toggle_slot.h"

#include "style/app_theme.h"
#include "style/theme.h"
#include "widget/icon_button_widget.h"

#include <QPainter>

HomeToggleSlot::HomeToggleSlot(const QString &onIcon, const QString &offIcon, std::function<void(bool)> onChanged,
                               QWidget *parent)
    : QWidget(parent), m_onIcon(onIcon), m_offIcon(offIcon), m_onChanged(std::move(onChanged))
{
    setFixedSize(kSize, kSize);
    makeButton(false);
    connect(Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

bool HomeToggleSlot::isOn() const
{
    return m_button->isOn();
}

void HomeToggleSlot::sync(bool on)
{
    if (m_button->isOn() != on)
        makeButton(on);
}

void HomeToggleSlot::makeButton(bool on)
{
    if (m_button) {
        m_button->hide();
        // Deleted from the event loop, so a replacement that starts in the old toggle's own signal
        // doesn't destroy it while it is still emitting.
        m_button->deleteLater();
    }
    m_button = new IconButtonWidget(m_onIcon, m_offIcon, {}, this);
    m_button->setFixedSize(kSize, kSize);
    m_button->setObjectName(objectName());
    if (on)
        m_button->click(); // the only way into the on state; nobody listens yet
    connect(m_button, &IconButtonWidget::toggledTo, this, [this](bool state) {
        update();
        if (m_onChanged)
            m_onChanged(state);
    });
    // A child created after its parent is shown stays hidden until it is shown itself.
    m_button->show();
    update();
}

void HomeToggleSlot::paintEvent(QPaintEvent *)
{
    if (!m_button || !m_button->isOn())
        return;
    const AppColorScheme &s = Theme::instance()->scheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withAlpha(s.onSecondaryContainer, 0.14));
    p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
}
