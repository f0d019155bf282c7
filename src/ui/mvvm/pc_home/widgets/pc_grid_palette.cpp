/*
 * Derives the colours of the machine table from the current theme and paints the round check with
 * them. Nothing is kept between calls: current() reads the scheme anew and paintCheck() calls it
 * for itself, so a repaint after a theme change is enough to show the new colours.
 */
#include "mvvm/pc_home/widgets/pc_grid_palette.h"

#include "style/app_theme.h"
#include "style/icons.h"
#include "style/theme.h"

#include <QPainter>

PcGridPalette PcGridPalette::current()
{
    const AppColorScheme &s = Theme::instance()->scheme();
    PcGridPalette p;
    p.body = s.surface;
    p.text = s.onSurface;
    // Header and selection follow the primary / primary-container colours of the theme.
    p.header = s.dark ? AppTheme::blend(s.surface, s.primaryContainer, 0.55) : s.primaryContainer;
    p.headerText = s.dark ? s.onSurface : s.onPrimaryContainer;
    p.selectedRow = s.dark ? AppTheme::blend(s.surface, s.primary, 0.22) : AppTheme::blend(s.surface, s.primary, 0.75);
    p.line = AppTheme::withAlpha(s.outline, s.dark ? 0.45 : 0.3);
    p.checkFill = s.dark ? s.primary : s.tertiary;
    p.checkMark = s.dark ? s.onPrimary : s.onTertiary;
    p.checkOutline = s.outline;
    return p;
}

void PcGridPalette::paintCheck(QPainter *painter, const QRectF &area, Qt::CheckState state, qreal devicePixelRatio)
{
    static constexpr qreal kSize = 20;
    const PcGridPalette p = current();
    // The 1.5 pen runs along the middle of the circle's edge, so the box is inset by 0.75 on each
    // side. With the centre at x = 30 the box spans 20.75 to 39.25 and the outline ends at 20 and
    // 40.
    const QRectF box(area.center().x() - kSize / 2 + 0.75, area.center().y() - kSize / 2 + 0.75, kSize - 1.5,
                     kSize - 1.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (state == Qt::Unchecked) {
        painter->setPen(QPen(p.checkOutline, 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(box);
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(p.checkFill);
        painter->drawEllipse(box);
        if (state == Qt::Checked) {
            const QPixmap mark = Icons::pixmap(QString::fromLatin1(Icons::kCheck), 14, p.checkMark, devicePixelRatio);
            painter->drawPixmap(QPointF(box.center().x() - 7, box.center().y() - 7), mark);
        } else {
            // The disc was filled without a pen, so the bar sets its own. The round caps add 1 at
            // each end of the 9 long line.
            painter->setPen(QPen(p.checkMark, 2, Qt::SolidLine, Qt::RoundCap));
            painter->drawLine(QPointF(box.center().x() - 4.5, box.center().y()),
                              QPointF(box.center().x() + 4.5, box.center().y()));
        }
    }
    painter->restore();
}
