// tallow-artwork: draws the pictures of assets/images (empty data, "nothing" in light and
// dark, the sending animation). The pictures are committed; run this after changing a
// drawing:  tallow-artwork <repo>/assets/images

#include "gallery/artwork_empty_states.h"
#include "gallery/artwork_gif_writer.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtMath>

namespace {

// The fill is needed because a new QImage has undefined pixels; what no drawing covers stays
// transparent in the saved picture.
QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QPolygonF poly(std::initializer_list<QPointF> points)
{
    return QPolygonF(QList<QPointF>(points));
}

// An open, empty box with a few specks above it: "there is no data". Mid tones, so it reads
// on light and dark backgrounds alike. Drawn for 300 x 225 at twice the resolution.
QImage drawEmptyData()
{
    QImage img = canvas(600, 450);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setPen(Qt::NoPen);

    // The shadow is translucent, so it tints whatever background the picture is shown on.
    p.setBrush(QColor(120, 130, 150, 46));
    p.drawEllipse(QPointF(150, 188), 98, 13);

    const QColor flap(0xDC, 0xE3, 0xEF);
    const QColor inside(0x9F, 0xAE, 0xCA);
    const QColor front(0xC5, 0xD0, 0xE2);
    const QColor edge(0x8C, 0x9B, 0xB8);

    // Fills go from back to front: the inside, the flaps, then the front, which starts at y = 106
    // and so covers the opening's near edge at 108.
    p.setBrush(inside);
    p.drawPolygon(poly({{86, 108}, {214, 108}, {196, 86}, {104, 86}}));
    p.setBrush(flap);
    p.drawPolygon(poly({{86, 108}, {104, 86}, {70, 66}, {50, 92}}));
    p.drawPolygon(poly({{214, 108}, {196, 86}, {230, 66}, {250, 92}}));
    p.setBrush(front);
    QPainterPath body;
    body.addRoundedRect(QRectF(86, 106, 128, 76), 8, 8);
    p.drawPath(body);
    p.setBrush(QColor(0xE6, 0xEB, 0xF4));
    p.drawRoundedRect(QRectF(124, 132, 52, 10), 5, 5);

    // Outlines follow once the box is filled, so no fill hides half a stroke. The polylines stay
    // open on purpose: the opening leaves its near edge to the body's outline, and each flap
    // leaves out the side that the opening has already drawn.
    p.setPen(QPen(edge, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    p.drawPolyline(poly({{86, 108}, {104, 86}, {196, 86}, {214, 108}}));
    p.drawPolyline(poly({{86, 108}, {50, 92}, {70, 66}, {104, 86}}));
    p.drawPolyline(poly({{214, 108}, {250, 92}, {230, 66}, {196, 86}}));

    p.setPen(Qt::NoPen);
    p.setBrush(front);
    p.drawEllipse(QPointF(150, 46), 6, 6);
    p.drawEllipse(QPointF(118, 58), 4, 4);
    p.drawEllipse(QPointF(184, 54), 3.5, 3.5);
    // Two small plus signs among the dots, with arms of 6 around (210, 36) and of 4 around (92,
    // 38).
    p.setPen(QPen(front, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(210, 30), QPointF(210, 42));
    p.drawLine(QPointF(204, 36), QPointF(216, 36));
    p.drawLine(QPointF(92, 34), QPointF(92, 42));
    p.drawLine(QPointF(88, 38), QPointF(96, 38));
    return img;
}

// A magnifier searching over a stack of idle miners: "nothing here (yet)". 180 x 180 at
// twice the resolution, in a light and a dark variant.
QImage drawNothing(bool dark)
{
    QImage img = canvas(360, 360);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);

    // These are the same values as in the Palette of artwork_empty_states.cpp; change both
    // together, or this picture no longer matches the empty states.
    const QColor backdrop = dark ? QColor(0x2A, 0x30, 0x3B) : QColor(0xEE, 0xF1, 0xF7);
    const QColor unit = dark ? QColor(0x3A, 0x42, 0x52) : QColor(Qt::white);
    const QColor unitEdge = dark ? QColor(0x5E, 0x69, 0x7E) : QColor(0xB8, 0xC1, 0xD1);
    const QColor led = dark ? QColor(0x6A, 0x75, 0x8A) : QColor(0xC3, 0xCA, 0xD6);
    const QColor ink = dark ? QColor(0xB4, 0xBE, 0xD0) : QColor(0x5B, 0x6B, 0x86);
    const QColor lens = dark ? QColor(255, 255, 255, 22) : QColor(255, 255, 255, 170);

    p.setPen(Qt::NoPen);
    p.setBrush(backdrop);
    p.drawEllipse(QPointF(90, 90), 74, 74);

    for (int i = 0; i < 3; ++i) {
        // The units start at y = 52, 76 and 100; with a height of 18 that leaves gaps of 6.
        const QRectF r(46, 52 + i * 24, 74, 18);
        p.setPen(QPen(unitEdge, 1.5));
        p.setBrush(unit);
        p.drawRoundedRect(r, 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(led);
        p.drawEllipse(QPointF(r.left() + 9, r.center().y()), 2.6, 2.6);
        p.setPen(QPen(unitEdge, 1.4, Qt::SolidLine, Qt::RoundCap));
        for (int v = 0; v < 4; ++v)
            p.drawLine(QPointF(r.right() - 24 + v * 5, r.top() + 5), QPointF(r.right() - 24 + v * 5, r.bottom() - 5));
    }

    const QPointF c(116, 112);
    p.setPen(Qt::NoPen);
    // The translucent glass goes under the ring, dimming the miners it covers without tinting the
    // ring.
    p.setBrush(lens);
    p.drawEllipse(c, 23, 23);
    p.setPen(QPen(ink, 6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 23, 23);
    p.setPen(QPen(ink, 9, Qt::SolidLine, Qt::RoundCap));
    // Starts about 24 from the lens centre, inside the ring's stroke, so handle and ring join
    // without a gap.
    p.drawLine(QPointF(133, 129), QPointF(150, 146));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Three dots at x = 108, 116 and 124, like an ellipsis.
    for (int d = -1; d <= 1; ++d)
        p.drawEllipse(QPointF(c.x() + d * 8, c.y()), 2.6, 2.6);
    return img;
}

// A point on the quadratic Bezier curve: a at t = 0, b at t = 1. The curve is only drawn towards
// ctrl: on the route below, t = 0.5 gives (122, 76), though ctrl lies at y = 40.
QPointF quadPoint(const QPointF &a, const QPointF &ctrl, const QPointF &b, qreal t)
{
    const qreal u = 1 - t;
    return u * u * a + 2 * u * t * ctrl + t * t * b;
}

QPointF quadTangent(const QPointF &a, const QPointF &ctrl, const QPointF &b, qreal t)
{
    return 2 * (1 - t) * (ctrl - a) + 2 * t * (b - ctrl);
}

// One frame of the sending animation (240 x 240): a console sends a paper plane along a
// dashed arc to a stack of miners, whose lights come on one after another as it arrives.
QImage drawSendFrame(int frame, int frames)
{
    // t stays below 1: the last of 24 frames has 23/24, so the loop returns to frame 0 without
    // showing the same picture twice.
    const qreal t = qreal(frame) / frames;
    QImage img = canvas(240, 240);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // Console.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4C, 0x5A, 0x73));
    p.drawRoundedRect(QRectF(14, 90, 80, 64), 9, 9);
    p.drawRoundedRect(QRectF(44, 154, 20, 10), 2, 2);
    p.drawRoundedRect(QRectF(32, 162, 44, 7), 3.5, 3.5);
    p.setBrush(QColor(0x2B, 0x34, 0x45));
    p.drawRoundedRect(QRectF(21, 97, 66, 50), 5, 5);
    const QColor prompt(0x7C, 0xE3, 0xA1);
    p.setPen(QPen(prompt, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(poly({{32, 112}, {41, 120}, {32, 128}}));
    // The cursor blinks twice per loop: with 24 frames it is on for 0 to 5 and 12 to 17. The
    // integer division requires at least 4 frames.
    if ((frame / (frames / 4)) % 2 == 0)
        p.drawLine(QPointF(47, 129), QPointF(60, 129));

    // Miners.
    for (int i = 0; i < 3; ++i) {
        const QRectF r(150, 72 + i * 36, 76, 28);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x8A, 0x9B, 0xB8));
        p.drawRoundedRect(r, 6, 6);
        p.setBrush(QColor(0x6F, 0x80, 0x9E));
        p.drawRoundedRect(QRectF(r.left() + 26, r.top() + 6, r.width() - 34, r.height() - 12), 3, 3);
        // With 24 frames the lights come on at frames 18, 20 and 22, around the plane's arrival.
        // The second condition keeps all three on through frames 0 and 1, past the loop's seam,
        // before they go out together.
        const bool lit = t >= 0.74 + 0.07 * i || t < 0.08;
        p.setBrush(lit ? QColor(0x34, 0xD2, 0x7B) : QColor(0x55, 0x63, 0x7C));
        p.drawEllipse(QPointF(r.left() + 13, r.center().y()), 5, 5);
    }

    // Route and plane.
    const QPointF a(96, 114);
    const QPointF ctrl(122, 40);
    const QPointF b(148, 110);
    QPainterPath route(a);
    route.quadTo(ctrl, b);
    QPen dashes(QColor(0x9F, 0xB3, 0xD1), 3, Qt::CustomDashLine, Qt::RoundCap);
    dashes.setDashPattern({2.0, 2.5});
    // Dash lengths and offset count in pen widths. One dash and gap take 4.5, and the offset runs
    // through 27 per loop, exactly 6 periods, so the dashes meet again at the seam. The negative
    // sign makes them move towards the miners.
    dashes.setDashOffset(-t * 9 * 3);
    p.setPen(dashes);
    p.setBrush(Qt::NoBrush);
    p.drawPath(route);

    // The flight takes the first 80 percent of the loop: frame 12 has t = 0.5 and is 0.625 along
    // the curve. From frame 20 on the plane is gone.
    const qreal flight = qBound<qreal>(0, t / 0.8, 1);
    if (t < 0.8) {
        const QPointF at = quadPoint(a, ctrl, b, flight);
        const QPointF dir = quadTangent(a, ctrl, b, flight);
        // Moves the origin to the plane and turns the x axis along its path, so the shape below is
        // drawn with its nose at (11, 0). Both atan2 with y pointing down and rotate() count
        // clockwise, so no sign change is needed.
        p.save();
        p.translate(at);
        p.rotate(qRadiansToDegrees(qAtan2(dir.y(), dir.x())));
        p.scale(1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3D, 0x8B, 0xFD));
        p.drawPolygon(poly({{11, 0}, {-8, -8}, {-4, 0}, {-8, 8}}));
        p.setBrush(QColor(0x24, 0x6B, 0xD8));
        // A darker lower half over the full shape gives the paper its fold.
        p.drawPolygon(poly({{11, 0}, {-4, 0}, {-8, 8}}));
        p.restore();
    }
    return img;
}

bool save(const QImage &img, const QString &path, QTextStream &log)
{
    // QImage picks the file format from the path's extension.
    const bool ok = img.save(path);
    log << (ok ? "wrote " : "FAILED ") << path << '\n';
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QGuiApplication, which loads its platform plugin on construction.
    // Offscreen lets the tool run without a display; a platform set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream log(stdout);
    const QStringList args = QGuiApplication::arguments();
    // The arguments include the program's name, so 2 means exactly one directory.
    if (args.size() != 2) {
        log << "usage: tallow-artwork <assets/images directory>\n";
        return 2;
    }
    QDir out(args.at(1));
    // Creates missing parent directories too and succeeds if the directory exists. A failure does
    // not stop the run, but it makes the exit code 1.
    bool ok = out.mkpath(QStringLiteral("."));
    // save() stands left of && so that it still runs after an earlier failure; the log then covers
    // every picture.
    ok = save(drawEmptyData(), out.filePath(QStringLiteral("empty_data.png")), log) && ok;
    ok = save(drawNothing(false), out.filePath(QStringLiteral("nothing.png")), log) && ok;
    ok = save(drawNothing(true), out.filePath(QStringLiteral("nothing_dark.png")), log) && ok;
    const QList<std::pair<const char *, QImage (*)(bool)>> emptyStates{
        {"empty_no_farm", ArtworkEmptyStates::noFarm},
        {"empty_no_segment", ArtworkEmptyStates::noSegment},
        {"empty_no_match", ArtworkEmptyStates::noMatch},
        {"empty_no_answer", ArtworkEmptyStates::noAnswer},
    };
    // Each entry gives two files, such as empty_no_farm.png and empty_no_farm_dark.png.
    for (const auto &[name, draw] : emptyStates) {
        ok = save(draw(false), out.filePath(QString::fromLatin1(name) + QStringLiteral(".png")), log) && ok;
        ok = save(draw(true), out.filePath(QString::fromLatin1(name) + QStringLiteral("_dark.png")), log) && ok;
    }

    // At 6 hundredths of a second each, 24 frames make a loop of 1.44 seconds. Changing the count
    // shifts the frames at which the lights and the cursor switch.
    constexpr int kFrames = 24;
    QList<QImage> frames;
    for (int i = 0; i < kFrames; ++i)
        frames << drawSendFrame(i, kFrames);
    QFile gif(out.filePath(QStringLiteral("send_command.gif")));
    const QByteArray data = ArtworkGifWriter::encode(frames, 6);
    // Comparing the sizes also catches a write that took only part of the data.
    const bool gifOk = gif.open(QIODevice::WriteOnly) && gif.write(data) == data.size();
    log << (gifOk ? "wrote " : "FAILED ") << gif.fileName() << '\n';
    // 0 when everything was written, 1 after any failure; 2 is kept for wrong usage.
    return ok && gifOk ? 0 : 1;
}
