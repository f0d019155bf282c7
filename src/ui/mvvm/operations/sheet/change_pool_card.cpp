/*
 * Shows one pool configuration as a card that can be chosen by mouse or keyboard. The constructor
 * turns the pool into fixed text lines, and the card keeps its own copy of the pool to send with
 * the tapped signal. A tap does not select the card by itself: the receiver decides and calls
 * setSelected(), which repaints it. Background, border and focus mark are all drawn in
 * paintEvent() from the current theme.
 */
#include "mvvm/operations/sheet/change_pool_card.h"

#include "style/theme.h"
#include "widget/text_widget.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

ChangePoolCard::ChangePoolCard(const PoolModel &pool, QWidget *parent) : QWidget(parent), m_pool(pool)
{
    setObjectName(QStringLiteral("changePoolCard"));
    setCursor(Qt::PointingHandCursor);
    // Lets the card take focus by Tab as well as by click; without focus keyPressEvent() would not
    // be reached.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    const QString name = pool.name.value_or(QString());
    m_name = new TextWidget(name, this);
    m_name->setTextStyle(kNamePixelSize, QFont::Medium);
    m_name->setSoftWrap(false);
    m_name->setMaxLines(1);
    m_name->setOverflow(TextWidget::Overflow::Ellipsis);
    // The ignored width hint lets a long name shrink to the card and end in an ellipsis instead of
    // widening the card; the tooltip still gives it in full.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_name->setMinimumHeight(m_name->sizeHint().height());
    m_name->setToolTip(name);
    column->addWidget(m_name);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 1);
    // Only the presence of a password is taken from the pool. A password of 3 characters and one
    // of 30 both show the same eight bullets, and an empty one shows nothing.
    const bool hasPassword = !pool.password.value_or(QString()).isEmpty();
    // The labels name the miner's own fields: the same in every language.
    const QList<QPair<QString, QString>> lines{
        {QStringLiteral("Worker: "), pool.worker.value_or(QString())},
        {QStringLiteral("Pool 1: "), pool.pool1.value_or(QString())},
        {QStringLiteral("Pool 2: "), pool.pool2.value_or(QString())},
        {QStringLiteral("Pool 3: "), pool.pool3.value_or(QString())},
        {QStringLiteral("Password: "), hasPassword ? kPasswordMask : QString()},
    };
    int row = 0;
    for (const auto &[label, value] : lines) {
        auto *labelText = new TextWidget(label, this);
        labelText->setTextStyle(kLinePixelSize, QFont::Medium);
        labelText->setSoftWrap(false);
        labelText->setMaxLines(1);
        auto *valueText = new TextWidget(value, this);
        valueText->setTextStyle(kLinePixelSize, QFont::Medium);
        valueText->setSoftWrap(false);
        valueText->setMaxLines(1);
        valueText->setOverflow(TextWidget::Overflow::Ellipsis);
        valueText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // An empty TextWidget takes no space: keep the line so the lines stay in place.
        valueText->setMinimumHeight(labelText->sizeHint().height());
        // The password line gets no tooltip, as it would only repeat the bullets.
        if (label != QLatin1String("Password: "))
            valueText->setToolTip(value);
        grid->addWidget(labelText, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(valueText, row, 1);
        // The key is the label exactly as shown, with its colon and trailing space:
        // valueOf("Worker: ") finds the line, valueOf("Worker") gives nullptr.
        m_values.append({label, valueText});
        ++row;
    }
    column->addLayout(grid);
    connect(Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void ChangePoolCard::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

TextWidget *ChangePoolCard::valueOf(const QString &label) const
{
    for (const auto &[name, widget] : m_values) {
        if (name == label)
            return widget;
    }
    return nullptr;
}

void ChangePoolCard::paintEvent(QPaintEvent *)
{
    const AppColorScheme &s = Theme::instance()->scheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal width = m_selected ? kSelectedBorder : kBorder;
    // A stroke is centred on its path, so half its width must lie inside the widget or it is
    // clipped. The selected border of 1.5 gives an inset of 0.75; the thin one of 0.2 is raised to
    // 1 and gives 0.5.
    const qreal inset = qMax(width, 1.0) / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath card;
    card.addRoundedRect(box, kRadius, kRadius);
    p.fillPath(card, s.surface);
    // A black hairline vanishes on the dark theme's surfaces: its outline colour there.
    // The dark theme marks every choice with its one accent; the light theme keeps its own.
    const QColor accent = s.dark ? s.primary : s.secondary;
    const QColor border = m_selected ? accent : (s.dark ? s.outline : QColor(Qt::black));
    p.setPen(QPen(border, width));
    p.drawPath(card);
    // The dashed line marks keyboard focus on an unselected card; a selected one already has the
    // accent border, which the dashes would blur.
    if (hasFocus() && !m_selected) {
        QColor focus = accent;
        focus.setAlphaF(0.5);
        p.setPen(QPen(focus, 1, Qt::DashLine));
        p.drawPath(card);
    }
}

void ChangePoolCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The position is checked at release, so dragging off the card before letting go cancels the
    // tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit tapped(m_pool);
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ChangePoolCard::keyPressEvent(QKeyEvent *event)
{
    // Return is the main key and Enter the one on the keypad; other keys go on to the base class.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit tapped(m_pool);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
