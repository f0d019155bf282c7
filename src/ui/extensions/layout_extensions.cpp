/*
 * Builds layout widgets by wrapping views in a new box or by changing the view itself. Rows and
 * columns share lineUp, which reads the flex that expanded() stored on a view. So expanded() has
 * to run before the row or column is built, and on the outermost widget, since a wrapper does not
 * carry the flex over. New boxes have no parent: they belong to the caller until a layout or
 * parent takes them, and adding a view to a box's layout hands the view to that box.
 */
#include "extensions/layout_extensions.h"

#include "extensions/decorated_box.h"

#include <QBoxLayout>
#include <QWidget>

namespace {

constexpr const char *kFlexProperty = "tallowFlex";

Qt::Alignment crossAlignment(Ext::CrossAxisAlignment cross, bool row)
{
    switch (cross) {
    case Ext::CrossAxisAlignment::Start:
        return row ? Qt::AlignTop : Qt::AlignLeft;
    case Ext::CrossAxisAlignment::End:
        return row ? Qt::AlignBottom : Qt::AlignRight;
    case Ext::CrossAxisAlignment::Center:
        return row ? Qt::AlignVCenter : Qt::AlignHCenter;
    case Ext::CrossAxisAlignment::Stretch:
        break;
    }
    // Without an alignment flag the view fills its cell across the row or column, which gives the
    // stretch.
    return {};
}

QWidget *lineUp(const QList<QWidget *> &views, QBoxLayout::Direction direction, Ext::MainAxisAlignment main,
                Ext::CrossAxisAlignment cross, Ext::MainAxisSize size)
{
    const bool row = direction == QBoxLayout::LeftToRight;
    auto *box = new QWidget;
    auto *layout = new QBoxLayout(direction, box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    bool anyFlex = false;
    for (QWidget *v : views)
        anyFlex = anyFlex || Ext::flexOf(v) > 0;
    // Free space goes to expanded views; without any, the main-axis alignment places it.
    const bool distribute = !anyFlex && size == Ext::MainAxisSize::Max;
    using M = Ext::MainAxisAlignment;
    // The stretches share the free space by weight. With 120 pixels free and three views,
    // SpaceAround weighs 1, 2, 2, 1 and gives 20, 40, 40, 20; SpaceEvenly weighs 2 four times and
    // gives 30 each; SpaceBetween has two inner gaps of 60.
    auto gap = [&](int stretch) {
        if (distribute)
            layout->addStretch(stretch);
    };
    if (main == M::End || main == M::Center)
        gap(1);
    if (main == M::SpaceAround || main == M::SpaceEvenly)
        gap(main == M::SpaceEvenly ? 2 : 1);
    for (int i = 0; i < views.size(); ++i) {
        QWidget *v = views.at(i);
        layout->addWidget(v, Ext::flexOf(v), crossAlignment(cross, row));
        if (i + 1 < views.size()) {
            if (main == M::SpaceBetween || main == M::SpaceEvenly)
                gap(2);
            else if (main == M::SpaceAround)
                gap(2);
        }
    }
    if (main == M::Start || main == M::Center)
        gap(1);
    if (main == M::SpaceAround || main == M::SpaceEvenly)
        gap(main == M::SpaceEvenly ? 2 : 1);
    // A Fixed policy along the main axis keeps an outer layout from growing the box beyond its
    // size hint.
    if (size == Ext::MainAxisSize::Min)
        box->setSizePolicy(row ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                           row ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    return box;
}

QWidget *wrapAligned(QWidget *view, Qt::Alignment alignment)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // With an alignment set, the view is placed in the cell at its own size rather than stretched
    // to fill it.
    layout->addWidget(view, 0, alignment);
    return box;
}

} // namespace

namespace Ext {

QWidget *toRow(const QList<QWidget *> &views, MainAxisAlignment main, CrossAxisAlignment cross, MainAxisSize size)
{
    return lineUp(views, QBoxLayout::LeftToRight, main, cross, size);
}

QWidget *toColumn(const QList<QWidget *> &views, MainAxisAlignment main, CrossAxisAlignment cross)
{
    return lineUp(views, QBoxLayout::TopToBottom, main, cross, MainAxisSize::Max);
}

QWidget *paddingWidth(int n)
{
    auto *gap = new QWidget;
    gap->setFixedWidth(n);
    gap->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    return gap;
}

QWidget *paddingHeight(int n)
{
    auto *gap = new QWidget;
    gap->setFixedHeight(n);
    gap->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return gap;
}

QWidget *decorated(QWidget *view, const QColor &color, const QColor &border, qreal borderRadius)
{
    auto *box = new DecoratedBox(view);
    box->setColor(color);
    if (border.isValid())
        box->setBorder(border, 1);
    box->setCorners(DecoratedBox::Corners::all(borderRadius));
    return box;
}

QWidget *expanded(QWidget *view, int flex)
{
    // A flex of 0 or less counts as 1, so a marked view is not taken for an unmarked one, which
    // flexOf reports as 0.
    view->setProperty(kFlexProperty, qMax(1, flex));
    // Both directions become Expanding, because it is not known here whether a row or a column
    // will take the view.
    QSizePolicy policy = view->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    policy.setVerticalPolicy(QSizePolicy::Expanding);
    view->setSizePolicy(policy);
    return view;
}

int flexOf(const QWidget *view)
{
    return view ? view->property(kFlexProperty).toInt() : 0;
}

QWidget *align(QWidget *view, Qt::Alignment alignment)
{
    return wrapAligned(view, alignment);
}

QWidget *alignLeft(QWidget *view)
{
    return wrapAligned(view, Qt::AlignLeft | Qt::AlignVCenter);
}

QWidget *alignRight(QWidget *view)
{
    return wrapAligned(view, Qt::AlignRight | Qt::AlignVCenter);
}

QWidget *alignCenter(QWidget *view)
{
    return wrapAligned(view, Qt::AlignCenter);
}

QWidget *width(QWidget *view, int value)
{
    view->setFixedWidth(value);
    return view;
}

QWidget *height(QWidget *view, int value)
{
    view->setFixedHeight(value);
    return view;
}

QWidget *tight(QWidget *view, int heightValue, std::optional<int> widthValue)
{
    view->setFixedHeight(heightValue);
    if (widthValue)
        view->setFixedWidth(*widthValue);
    return view;
}

QWidget *clipRRect(QWidget *view, qreal all, std::optional<qreal> topRight, std::optional<qreal> bottomRight)
{
    auto *box = new DecoratedBox(view);
    // The order is top left, top right, bottom right, bottom left: clipRRect(view, 8, 0) gives 8,
    // 0, 8, 8.
    box->setCorners({all, topRight.value_or(all), bottomRight.value_or(all), all});
    box->setClip(true);
    return box;
}

QWidget *padding(QWidget *view, int value)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(value, 0, value, 0);
    layout->addWidget(view);
    // The view's own policy is passed on, so an expanding view can still grow inside the box.
    box->setSizePolicy(view->sizePolicy());
    return box;
}

QWidget *backgroundColor(QWidget *view, const QColor &color)
{
    auto *box = new DecoratedBox(view);
    box->setColor(color);
    return box;
}

} // namespace Ext
