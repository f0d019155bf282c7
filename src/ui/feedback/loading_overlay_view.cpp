/*
 * Paints the mask, the centred box and its glyph and text, and keeps itself sized to the parent
 * window and on top of its children. present() sets what is drawn and setBlocking() sets whether
 * mouse events stop here; either one can keep the widget visible. While the indicator shows, a
 * looping animation updates the angle and requests repaints. Painting first computes the box from
 * the text, then lays out the content inside it.
 */
#include "feedback/loading_overlay_view.h"

#include "style/app_theme.h"
#include "style/icons.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

constexpr qreal kPaddingH = 20;
constexpr qreal kPaddingV = 15;
constexpr qreal kSpacing = 10;
constexpr qreal kMaxTextWidth = 280;
constexpr int kToastIconSize = 40;
constexpr int kTextPixelSize = 15;

QColor boxColor()
{
    return QColor(0, 0, 0, qRound(255 * 0.7));
}

QColor maskColor()
{
    // Opacity is converted to an alpha of 0 to 255: 0.6 gives 153.
    return QColor(0, 0, 0, qRound(255 * 0.6));
}

} // namespace

LoadingOverlayView::LoadingOverlayView(QWidget *window) : QWidget(window)
{
    // Without a filled background the window stays visible wherever nothing is painted.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
    // The parent's resize and new children are seen only through this filter.
    window->installEventFilter(this);

    m_spin = new QVariantAnimation(this);
    // One clockwise turn takes a second and repeats until stopped.
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(1000);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_spinAngle = v.toReal();
        update();
    });
    // An explicit hide keeps this child from appearing together with its parent window.
    hide();
}

void LoadingOverlayView::present(Kind kind, const QString &text, bool masked)
{
    m_kind = kind;
    m_text = text;
    m_masked = masked;
    if (kind == Kind::Indicator)
        m_spin->start();
    else
        m_spin->stop();
    // A blocking view stays visible even without content, so it covers the window during the delay
    // before an indicator appears.
    setVisible(kind != Kind::None || m_blocking);
    if (isVisible())
        raise();
    update();
}

void LoadingOverlayView::setBlocking(bool blocking)
{
    m_blocking = blocking;
    // Mouse events pass through to the widgets below unless blocking, so a toast alone does not
    // obstruct clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents, !blocking);
    setVisible(m_kind != Kind::None || m_blocking);
    if (isVisible())
        raise();
}

bool LoadingOverlayView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::ChildAdded && isVisible())
            raise(); // pages added later must not cover the overlay
    }
    // Events are only observed here; the parent still handles them.
    return QWidget::eventFilter(watched, event);
}

QRectF LoadingOverlayView::boxRect(const QFontMetricsF &metrics) const
{
    // A toast without text gives 40 + 2 * 20 = 80 by 40 + 2 * 15 = 70. Text measuring 100 by 18
    // widens it to 140 and raises it to 40 + 10 + 18 + 30 = 98.
    QSizeF content;
    if (m_kind == Kind::Indicator)
        content = QSizeF(kIndicatorSize, kIndicatorSize);
    else
        content = QSizeF(kToastIconSize, kToastIconSize);
    if (!m_text.isEmpty()) {
        // Text wraps at the maximum width; the large height leaves room for many lines.
        const QRectF textRect =
            metrics.boundingRect(QRectF(0, 0, kMaxTextWidth, 10000), Qt::AlignHCenter | Qt::TextWordWrap, m_text);
        content = QSizeF(qMax(content.width(), textRect.width()), content.height() + kSpacing + textRect.height());
    }
    const QSizeF box(content.width() + 2 * kPaddingH, content.height() + 2 * kPaddingV);
    return QRectF(QPointF((width() - box.width()) / 2, (height() - box.height()) / 2), box);
}

void LoadingOverlayView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_masked)
        painter.fillRect(rect(), maskColor());
    // A locked view without content paints no box.
    if (m_kind == Kind::None)
        return;

    // Measuring and drawing must use the same font, or the text would not fit the computed box.
    QFont f = AppTheme::font();
    f.setPixelSize(kTextPixelSize);
    painter.setFont(f);
    const QRectF box = boxRect(QFontMetricsF(f));
    QPainterPath path;
    path.addRoundedRect(box, kBoxRadius, kBoxRadius);
    painter.fillPath(path, boxColor());
    paintContent(painter, box);
}

void LoadingOverlayView::paintContent(QPainter &painter, const QRectF &box)
{
    const QRectF inner = box.adjusted(kPaddingH, kPaddingV, -kPaddingH, -kPaddingV);
    const qreal glyph = m_kind == Kind::Indicator ? kIndicatorSize : kToastIconSize;
    const QRectF glyphRect(inner.center().x() - glyph / 2, inner.top(), glyph, glyph);

    if (m_kind == Kind::Indicator) {
        // The pen is centred on its path, so half the line width is taken off each side: the 35
        // square holds a ring path 33 across.
        const qreal inset = kIndicatorLineWidth / 2.0;
        const QRectF ring = glyphRect.adjusted(inset, inset, -inset, -inset);
        painter.setPen(QPen(QColor(255, 255, 255, 60), kIndicatorLineWidth));
        painter.drawEllipse(ring);
        // At a spin angle of 90 the arc starts at -1440, the bottom of the ring, and spans 100
        // degrees.
        painter.setPen(QPen(Qt::white, kIndicatorLineWidth, Qt::SolidLine, Qt::RoundCap));
        // Qt angles are in 1/16 degree, counter-clockwise; the arc turns clockwise.
        painter.drawArc(ring, qRound(-m_spinAngle * 16), 100 * 16);
    } else {
        const char *icon = m_kind == Kind::Success ? Icons::kCheck : Icons::kClose;
        painter.drawPixmap(glyphRect.topLeft(),
                           Icons::pixmap(QString::fromLatin1(icon), kToastIconSize, Qt::white, devicePixelRatioF()));
    }
    if (!m_text.isEmpty()) {
        painter.setPen(Qt::white);
        const QRectF textRect(inner.left(), glyphRect.bottom() + kSpacing, inner.width(),
                              inner.bottom() - glyphRect.bottom() - kSpacing);
        painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_text);
    }
}
