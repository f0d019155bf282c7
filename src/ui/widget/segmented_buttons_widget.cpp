/*
 * Builds a row of hand-painted buttons from a list of items and places it in a
 * TranslateAnimationWidget, which does the showing and hiding. A click runs the callback first and
 * then emits pressed(), both with the item's key. The callback is read from the member at click
 * time, so setOnPressed() also affects buttons already built. Segments take their colours from the
 * theme at each paint and their rounding from flags fixed at construction.
 */
#include "widget/segmented_buttons_widget.h"

#include "i18n/tr.h"
#include "style/app_theme.h"
#include "style/theme.h"
#include "widget/translate_animation_widget.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// One segment of the bar; its position decides which corners are round.
class SegmentButton final : public QAbstractButton {
public:
    // Bit flags, not exclusive values: the button of a one-item bar has 1 | 2 = 3 and is rounded
    // at both ends, while an inner one has 0.
    enum Position { First = 1, Last = 2 };

    SegmentButton(int position, QWidget *parent) : QAbstractButton(parent), m_position(position)
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const int text = fontMetrics().horizontalAdvance(this->text());
        return {text + 2 * kPadding, SegmentedButtonsWidget::kHeight};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppColorScheme &s = Theme::instance()->scheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moved in by half a pixel so the 1-pixel outline covers whole pixels and is not cut at
        // the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal left = (m_position & First) ? SegmentedButtonsWidget::kRadius : 0;
        const qreal right = (m_position & Last) ? SegmentedButtonsWidget::kRadius : 0;
        const QPainterPath path = shape(r, left, right);

        // The order matters: disabled wins over pressed, and pressed over hovered, since the
        // pointer is usually still over a button held down.
        QColor fill = s.primaryContainer;
        if (!isEnabled())
            fill = AppTheme::withAlpha(s.onSurface, 0.12);
        else if (isDown())
            fill = AppTheme::blend(fill, s.onPrimaryContainer, 0.16);
        else if (underMouse())
            fill = AppTheme::blend(fill, s.onPrimaryContainer, 0.08);
        painter.fillPath(path, fill);
        painter.setPen(QPen(AppTheme::withAlpha(s.outline, 0.45), 1));
        painter.drawPath(path);

        painter.setPen(isEnabled() ? s.onPrimaryContainer : AppTheme::withAlpha(s.onSurface, 0.38));
        painter.drawText(rect(), Qt::AlignCenter, text());
        if (hasFocus()) {
            painter.setPen(QPen(s.dark ? s.primary : s.onSurface, 1.5));
            // The ring sits 2 pixels inside the outline, so a radius of 20 shrinks to 18; qMax
            // keeps a square side at 0 instead of -2.
            painter.drawPath(shape(r.adjusted(2, 2, -2, -2), qMax<qreal>(0, left - 2), qMax<qreal>(0, right - 2)));
        }
    }

private:
    static constexpr int kPadding = 16;

    // Traces the outline clockwise from the top left, with one radius for both left corners and
    // one for both right ones. Each arc starts where the line before it ended and sweeps -90
    // degrees, as Qt counts positive angles anticlockwise. At radius 0 the lines meet in the
    // corner and the arcs are left out.
    static QPainterPath shape(const QRectF &r, qreal left, qreal right)
    {
        QPainterPath p;
        p.moveTo(r.left() + left, r.top());
        p.lineTo(r.right() - right, r.top());
        if (right > 0)
            p.arcTo(QRectF(r.right() - 2 * right, r.top(), 2 * right, 2 * right), 90, -90);
        p.lineTo(r.right(), r.bottom() - right);
        if (right > 0)
            p.arcTo(QRectF(r.right() - 2 * right, r.bottom() - 2 * right, 2 * right, 2 * right), 0, -90);
        p.lineTo(r.left() + left, r.bottom());
        if (left > 0)
            p.arcTo(QRectF(r.left(), r.bottom() - 2 * left, 2 * left, 2 * left), 270, -90);
        p.lineTo(r.left(), r.top() + left);
        if (left > 0)
            p.arcTo(QRectF(r.left(), r.top(), 2 * left, 2 * left), 180, -90);
        p.closeSubpath();
        return p;
    }

    int m_position;
};

} // namespace

SegmentedButtonsWidget::SegmentedButtonsWidget(const QList<Item> &items, std::function<void(const QString &)> onPressed,
                                               bool shown, QWidget *parent)
    : QWidget(parent), m_onPressed(std::move(onPressed))
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        int position = 0;
        if (i == 0)
            position |= SegmentButton::First;
        if (i == items.size() - 1)
            position |= SegmentButton::Last;
        auto *button = new SegmentButton(position, bar);
        const Item item = items.at(i);
        Tr::bindText(button, item.labelKey);
        // The key is copied into the lambda, since the loop's `item` is gone by the time of a
        // click.
        connect(button, &QAbstractButton::clicked, this, [this, key = item.key] {
            if (m_onPressed)
                m_onPressed(key);
            emit pressed(key);
        });
        row->addWidget(button);
        m_buttons << button;
    }

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_reveal = new TranslateAnimationWidget(bar, shown, Qt::Horizontal, Qt::AlignLeft, this);
    layout->addWidget(m_reveal);
    layout->addStretch(1);
}

void SegmentedButtonsWidget::setShown(bool shown)
{
    m_reveal->setShown(shown);
}

bool SegmentedButtonsWidget::isShown() const
{
    return m_reveal->isShown();
}
