/*
 * Draws one square icon or picture, rendering it afresh on each paint. The setters store a value
 * and ask for a repaint; render() then combines source, size, colour and device pixel ratio, so
 * there is no cache to clear. Icons come coloured from Icons::pixmap(), while pictures are scaled
 * and centred on a transparent square here, then tinted if a colour is set.
 */
#include "widget/icon_widget.h"

#include "style/assets.h"
#include "style/icons.h"
#include "style/theme.h"

#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

IconWidget::IconWidget(Kind kind, const QString &iconOrPath, int size, const QColor &color, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_source(iconOrPath), m_size(size), m_color(color)
{
    setFixedSize(size, size);
}

void IconWidget::setIcon(const QString &iconOrPath)
{
    m_source = iconOrPath;
    update();
}

void IconWidget::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void IconWidget::setIconSize(int size)
{
    m_size = size;
    setFixedSize(size, size);
    update();
}

QColor IconWidget::effectiveColor() const
{
    // For a picture an invalid colour is returned as it is and means no tint.
    if (m_color.isValid() || m_kind != Kind::Icon)
        return m_color;
    return Theme::instance()->scheme().primary;
}

QPixmap IconWidget::render() const
{
    const qreal dpr = devicePixelRatioF();
    if (m_kind == Kind::Icon)
        return Icons::pixmap(m_source, m_size, effectiveColor(), dpr);

    const QString path = Assets::resolve(m_source);
    // Size in device pixels: 24 at a ratio of 1.5 gives 36.
    const int px = qRound(m_size * dpr);
    QImage image;
    if (m_kind == Kind::Svg) {
        QSvgRenderer renderer(path);
        if (renderer.isValid()) {
            QSizeF natural = renderer.defaultSize();
            // Fits the longer side: a 48 x 24 drawing at px 36 becomes 36 x 18 and starts 9 pixels
            // down.
            natural.scale(px, px, Qt::KeepAspectRatio);
            image = QImage(px, px, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            renderer.render(&p, QRectF(QPointF((px - natural.width()) / 2, (px - natural.height()) / 2), natural));
        }
    } else {
        QImageReader reader(path);
        image = reader.read();
        if (!image.isNull()) {
            image = image.scaled(px, px, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            QImage canvas(px, px, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::transparent);
            QPainter p(&canvas);
            p.drawImage(QPointF((px - image.width()) / 2.0, (px - image.height()) / 2.0), image);
            // Ended before the assignment, since a QImage with an active painter is deep-copied
            // instead of shared.
            p.end();
            image = canvas;
        }
    }
    // An unreadable source ends here, and paintEvent() then draws nothing.
    if (image.isNull())
        return {};
    if (m_color.isValid()) {
        // Pictures keep their shape and take the colour (source-in).
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), m_color);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // Makes 36 pixels at a ratio of 1.5 count as 24 logical ones when drawn.
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

void IconWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap pixmap = render();
    if (!pixmap.isNull())
        painter.drawPixmap(QPointF((width() - m_size) / 2.0, (height() - m_size) / 2.0), pixmap);
}
