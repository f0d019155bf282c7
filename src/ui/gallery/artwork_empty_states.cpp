/*
 * Paints each picture back to front with QPainter, in colours picked once for the light or dark
 * variant. A drawing function builds its Palette, has start() open the painter on a fresh image
 * and lay down the backdrop, then adds the subject and, over it, the badge or magnifier. Pen and
 * brush carry over from one step to the next, so every helper leaves a state that the following
 * call either relies on or must replace. The painter is ended before the image is returned, so
 * that no painter is active on it by then.
 */
#include "gallery/artwork_empty_states.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The backdrop colour also outlines the badges, and in the dark variant onInk equals it, so a
// glyph looks cut out of its badge. The lens is translucent and lets the subject show through.
struct Palette {
    QColor backdrop, unit, unitEdge, soft, ink, onInk, lens;
    explicit Palette(bool dark)
        : backdrop(dark ? QColor(0x2A, 0x30, 0x3B) : QColor(0xEE, 0xF1, 0xF7)),
          unit(dark ? QColor(0x3A, 0x42, 0x52) : QColor(Qt::white)),
          unitEdge(dark ? QColor(0x5E, 0x69, 0x7E) : QColor(0xB8, 0xC1, 0xD1)),
          soft(dark ? QColor(0x6A, 0x75, 0x8A) : QColor(0xC3, 0xCA, 0xD6)),
          ink(dark ? QColor(0xB4, 0xBE, 0xD0) : QColor(0x5B, 0x6B, 0x86)),
          onInk(dark ? QColor(0x2A, 0x30, 0x3B) : QColor(Qt::white)),
          lens(dark ? QColor(255, 255, 255, 22) : QColor(255, 255, 255, 170))
    {
    }
};

// The canvas with its round backdrop; the painter works in logical units (180 x 180).
QImage start(QPainter &p, QImage &img, const Palette &c)
{
    img = QImage(360, 360, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the corners outside the backdrop would hold garbage
    // without this fill.
    img.fill(Qt::transparent);
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // 360 pixels carry 180 logical units: a pen of 1.5 comes out 3 pixels wide.
    p.scale(2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(c.backdrop);
    p.drawEllipse(QPointF(90, 90), 74, 74);
    return img;
}

// The round badge at the lower right, ready for its glyph (pen in the badge's glyph colour).
void badge(QPainter &p, const Palette &c, const QPointF &at = QPointF(126, 124))
{
    // The pen is centred on the edge, so this ring covers radius 18 to 22 and parts the badge from
    // the subject behind it.
    p.setPen(QPen(c.backdrop, 4));
    p.setBrush(c.ink);
    p.drawEllipse(at, 20, 20);
    p.setPen(QPen(c.onInk, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

// A miner in r: a light at the left and four vent lines at the right, placed from the edges. For a
// left of 40 and a width of 80 the vents stand at x = 96, 101, 106 and 111.
void minerUnit(QPainter &p, const Palette &c, const QRectF &r)
{
    p.setPen(QPen(c.unitEdge, 1.5));
    p.setBrush(c.unit);
    p.drawRoundedRect(r, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(c.soft);
    p.drawEllipse(QPointF(r.left() + 9, r.center().y()), 2.6, 2.6);
    p.setPen(QPen(c.unitEdge, 1.4, Qt::SolidLine, Qt::RoundCap));
    for (int v = 0; v < 4; ++v)
        p.drawLine(QPointF(r.right() - 24 + v * 5, r.top() + 5), QPointF(r.right() - 24 + v * 5, r.bottom() - 5));
}

} // namespace

QImage ArtworkEmptyStates::noFarm(bool dark)
{
    const Palette c(dark);
    QImage img;
    QPainter p;
    start(p, img, c);
    // A farm hall: gabled roof over a wide body with a door and two vents.
    QPainterPath hall;
    hall.moveTo(40, 82);
    hall.lineTo(84, 52);
    hall.lineTo(128, 82);
    hall.lineTo(128, 128);
    hall.lineTo(40, 128);
    hall.closeSubpath();
    p.setPen(QPen(c.unitEdge, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(c.unit);
    p.drawPath(hall);
    p.setBrush(c.soft);
    p.setPen(Qt::NoPen);
    // The door is centred on x = 84, under the ridge, and its foot at 100 + 28 = 128 meets the
    // ground line.
    p.drawRoundedRect(QRectF(72, 100, 24, 28), 3, 3);
    p.setPen(QPen(c.unitEdge, 1.4, Qt::SolidLine, Qt::RoundCap));
    for (int v = 0; v < 3; ++v) {
        p.drawLine(QPointF(50 + v * 5, 92), QPointF(50 + v * 5, 106));
        p.drawLine(QPointF(108 + v * 5, 92), QPointF(108 + v * 5, 106));
    }
    p.drawLine(QPointF(30, 128), QPointF(138, 128));
    badge(p, c);
    // The plus uses the pen badge() has just set and crosses at the badge's default centre (126,
    // 124).
    p.drawLine(QPointF(126, 115), QPointF(126, 133));
    p.drawLine(QPointF(117, 124), QPointF(135, 124));
    p.end();
    return img;
}

QImage ArtworkEmptyStates::noSegment(bool dark)
{
    const Palette c(dark);
    QImage img;
    QPainter p;
    start(p, img, c);
    // A switch with three miners hanging from it.
    const QRectF hub(62, 46, 56, 20);
    // Cables come first, so that the hub and the miners, painted later, cover their ends. They
    // leave the hub at y = 66, branch at 80 and reach the miners' tops at 96.
    p.setPen(QPen(c.unitEdge, 1.6, Qt::SolidLine, Qt::RoundCap));
    for (const qreal x : {50.0, 90.0, 130.0}) {
        p.drawLine(QPointF(90, hub.bottom()), QPointF(90, 80));
        p.drawLine(QPointF(50, 80), QPointF(130, 80));
        p.drawLine(QPointF(x, 80), QPointF(x, 96));
    }
    p.setBrush(c.unit);
    p.drawRoundedRect(hub, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(c.soft);
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(hub.left() + 8 + i * 11, hub.top() + 7, 6, 6), 1.5, 1.5);
    for (const qreal x : {50.0, 90.0, 130.0}) {
        p.setPen(QPen(c.unitEdge, 1.5));
        p.setBrush(c.unit);
        p.drawRoundedRect(QRectF(x - 16, 96, 32, 22), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(c.soft);
        p.drawEllipse(QPointF(x - 8, 107), 2.6, 2.6);
    }
    // The badge: a switch turned off.
    const QPointF at(126, 128);
    p.setPen(QPen(c.backdrop, 4));
    p.setBrush(c.ink);
    // A pill in place of badge(): a corner radius of 14, half the height, makes the ends fully
    // round.
    p.drawRoundedRect(QRectF(at.x() - 24, at.y() - 14, 48, 28), 14, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(c.onInk);
    // The knob sits 10 left of the centre, the off position.
    p.drawEllipse(QPointF(at.x() - 10, at.y()), 9, 9);
    p.end();
    return img;
}

QImage ArtworkEmptyStates::noMatch(bool dark)
{
    const Palette c(dark);
    QImage img;
    QPainter p;
    start(p, img, c);
    // A list of rows, the search finding none of them.
    p.setPen(QPen(c.unitEdge, 1.5));
    p.setBrush(c.unit);
    p.drawRoundedRect(QRectF(40, 42, 84, 92), 6, 6);
    p.setPen(QPen(c.soft, 5, Qt::SolidLine, Qt::RoundCap));
    // Even rows end at 108 and odd ones at 96, so they look like text of uneven length.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(54, 60 + i * 18), QPointF(i % 2 ? 96 : 108, 60 + i * 18));
    const QPointF lens(116, 110);
    // The tint is filled first without a pen; the opaque ring then goes over its edge.
    p.setPen(Qt::NoPen);
    p.setBrush(c.lens);
    p.drawEllipse(lens, 23, 23);
    p.setPen(QPen(c.ink, 6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(lens, 23, 23);
    p.setPen(QPen(c.ink, 9, Qt::SolidLine, Qt::RoundCap));
    // The handle starts 17 right of and 17 below the lens centre, about 24 away, which lies within
    // the ring's stroke (radius 20 to 26).
    p.drawLine(QPointF(133, 127), QPointF(150, 144));
    p.setPen(QPen(c.ink, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(lens + QPointF(-8, -8), lens + QPointF(8, 8));
    p.drawLine(lens + QPointF(8, -8), lens + QPointF(-8, 8));
    p.end();
    return img;
}

QImage ArtworkEmptyStates::noAnswer(bool dark)
{
    const Palette c(dark);
    QImage img;
    QPainter p;
    start(p, img, c);
    for (int i = 0; i < 3; ++i)
        minerUnit(p, c, QRectF(40, 50 + i * 24, 80, 18));
    // The badge: radio waves, struck through.
    const QPointF at(126, 124);
    badge(p, c, at);
    p.setPen(QPen(c.onInk, 3, Qt::SolidLine, Qt::RoundCap));
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock: from 45 over a
    // span of 90 gives the top quarter of the circle.
    p.drawArc(QRectF(at.x() - 11, at.y() - 7, 22, 22), 45 * 16, 90 * 16);
    p.drawArc(QRectF(at.x() - 6, at.y() - 1, 12, 12), 45 * 16, 90 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(c.onInk);
    p.drawEllipse(QPointF(at.x(), at.y() + 7), 2.2, 2.2);
    p.setPen(QPen(c.onInk, 3, Qt::SolidLine, Qt::RoundCap));
    // The ends lie about 15.6 from the centre, so the stroke stays inside the badge's visible
    // radius of 18.
    p.drawLine(at + QPointF(-11, -11), at + QPointF(11, 11));
    p.end();
    return img;
}
