#pragma once

#include <QColor>
#include <QList>

#include <optional>

class QWidget;

// Shorthands for building views: each wraps or lays out views and returns the result.
//
//   auto *row = Ext::toRow({Ext::expanded(label), Ext::paddingWidth(10), button});
//   auto *panel = Ext::decorated(row, surface, border, 8);
namespace Ext {

enum class MainAxisAlignment { Start, End, Center, SpaceBetween, SpaceAround, SpaceEvenly };
enum class CrossAxisAlignment { Start, End, Center, Stretch };
enum class MainAxisSize { Min, Max };

// The views in a row / a column. A view marked expanded() takes its share (flex) of the
// free space.
QWidget *toRow(const QList<QWidget *> &views, MainAxisAlignment main = MainAxisAlignment::Start,
               CrossAxisAlignment cross = CrossAxisAlignment::Center, MainAxisSize size = MainAxisSize::Max);
QWidget *toColumn(const QList<QWidget *> &views, MainAxisAlignment main = MainAxisAlignment::Start,
                  CrossAxisAlignment cross = CrossAxisAlignment::Center);

// Empty gaps n logical pixels wide / high.
QWidget *paddingWidth(int n);
QWidget *paddingHeight(int n);

// The view on a box with a fill, a border (width 1 when a colour is given) and a radius.
QWidget *decorated(QWidget *view, const QColor &color = {}, const QColor &border = {}, qreal borderRadius = 0);
// Marks the view to take `flex` shares of the free space of the row or column it goes into.
QWidget *expanded(QWidget *view, int flex = 1);

QWidget *align(QWidget *view, Qt::Alignment alignment);
QWidget *alignLeft(QWidget *view);
QWidget *alignRight(QWidget *view);
QWidget *alignCenter(QWidget *view);

// The view forced to exactly that width / height (returns the view itself).
QWidget *width(QWidget *view, int value);
QWidget *height(QWidget *view, int value);
QWidget *tight(QWidget *view, int heightValue, std::optional<int> widthValue = std::nullopt);

// The view clipped with rounded corners: top-left and bottom-left take `all`, the two right
// corners their own value or `all`.
QWidget *clipRRect(QWidget *view, qreal all = 0, std::optional<qreal> topRight = std::nullopt,
                   std::optional<qreal> bottomRight = std::nullopt);
// The view with `value` logical pixels of margin left and right.
QWidget *padding(QWidget *view, int value);
// The view on a plain coloured background.
QWidget *backgroundColor(QWidget *view, const QColor &color);

// The flex share a view was given by expanded() (0 when none).
int flexOf(const QWidget *view);

} // namespace Ext
