/*
 * Renders named SVG drawings into square pixmaps in a requested colour. A name becomes a resource
 * path, the drawing is painted on a transparent canvas, and its darkness is turned into opacity of
 * the colour. Finished pixmaps stay in one cache shared by all callers, and icon() draws its two
 * states from it too.
 */
#include "style/icons.h"

#include "style/assets.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace {

bool isTurned(const QString &name)
{
    return name.endsWith(QLatin1String(Icons::kTurnedSuffix));
}

QString iconPath(const QString &name)
{
    const QString drawing = isTurned(name) ? name.chopped(int(qstrlen(Icons::kTurnedSuffix))) : name;
    return Assets::path(QStringLiteral("icons/") + drawing + QStringLiteral(".svg"));
}

} // namespace

bool Icons::exists(const QString &name)
{
    return QFile::exists(iconPath(name));
}

QImage Icons::tinted(const QImage &source, const QColor &color)
{
    // Unpremultiplied pixels keep grey apart from alpha: premultiplied, half-transparent white
    // would read as mid grey and leave ink instead of a hole.
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = line[x];
            // Ink = coverage times darkness, so white parts of a drawing become holes.
            const int ink = qAlpha(p) * (255 - qGray(p)) / 255;
            // Opaque black gives ink 255, so a colour with alpha 97 yields 97.
            line[x] = qRgba(color.red(), color.green(), color.blue(), ink * color.alpha() / 255);
        }
    }
    return img;
}

QPixmap Icons::pixmap(const QString &name, int size, const QColor &color, qreal devicePixelRatio)
{
    const QString cacheKey = QStringLiteral("%1/%2/%3/%4").arg(name).arg(size).arg(color.rgba()).arg(devicePixelRatio);
    static QHash<QString, QPixmap> cache;
    if (auto it = cache.constFind(cacheKey); it != cache.constEnd())
        return *it;

    const int px = qMax(1, qRound(size * devicePixelRatio));
    QImage canvas(px, px, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QSvgRenderer renderer(iconPath(name));
    // A missing or broken drawing leaves the canvas empty, and that transparent pixmap is cached
    // too.
    if (renderer.isValid()) {
        QPainter painter(&canvas);
        if (isTurned(name)) {
            // Rotation is about the origin, so moving it to the far corner first keeps the turned
            // drawing on the canvas.
            painter.translate(px, px);
            painter.rotate(180);
        }
        renderer.render(&painter, QRectF(0, 0, px, px));
    }
    QPixmap result = QPixmap::fromImage(tinted(canvas, color));
    result.setDevicePixelRatio(devicePixelRatio);
    cache.insert(cacheKey, result);
    return result;
}

QIcon Icons::icon(const QString &name, const QColor &color, int size)
{
    QIcon icon;
    icon.addPixmap(pixmap(name, size, color), QIcon::Normal);
    QColor faded = color;
    faded.setAlphaF(0.38f);
    icon.addPixmap(pixmap(name, size, faded), QIcon::Disabled);
    return icon;
}
