#pragma once

#include <QColor>

class QPainter;
class QRectF;

// The colours of the machine table, taken from the current theme at paint time, and the
// round check mark its check-box column draws.
struct PcGridPalette {
    QColor body;
    QColor text;
    QColor header;
    QColor headerText;
    QColor selectedRow;
    QColor line;
    QColor checkFill;
    QColor checkMark;
    QColor checkOutline;

    static PcGridPalette current();
    // A 20 x 20 round check centred in `area`: filled with a mark when checked, a bar when
    // partly checked, an outline when not.
    static void paintCheck(QPainter *painter, const QRectF &area, Qt::CheckState state, qreal devicePixelRatio);
};
