// tallow-render-icons: renders the application icon (SVG) into the PNG sizes of the hicolor
// icon theme, at build time, so that only the drawing is kept in the repository:
//
//   tallow-render-icons <icon.svg> <out-dir> <size>...
//
// writes <out-dir>/<size>x<size>/apps/<icon name>.png, the icon name being the SVG's base name.
// Any failure (unreadable drawing, bad size, unwritable file) ends with a message and exit code 1:
// a half-rendered icon set must never reach a package.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "tallow-render-icons: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return fail(QStringLiteral("usage: tallow-render-icons <icon.svg> <out-dir> <size>..."));

    const QString svgPath = QString::fromLocal8Bit(argv[1]);
    const QDir outDir(QString::fromLocal8Bit(argv[2]));
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid())
        return fail(QStringLiteral("cannot read the drawing %1").arg(svgPath));
    const QString iconName = QFileInfo(svgPath).completeBaseName();

    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLatin1(argv[i]).toInt(&ok);
        if (!ok || size < 8 || size > 1024)
            return fail(QStringLiteral("not an icon size: %1").arg(QString::fromLocal8Bit(argv[i])));

        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            renderer.render(&painter, QRectF(0, 0, size, size));
        }

        const QString subDir = QStringLiteral("%1x%1/apps").arg(size);
        if (!outDir.mkpath(subDir))
            return fail(QStringLiteral("cannot create %1").arg(outDir.filePath(subDir)));
        const QString file = outDir.filePath(subDir + QLatin1Char('/') + iconName + QStringLiteral(".png"));
        if (!image.save(file, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(file));
    }
    return 0;
}
