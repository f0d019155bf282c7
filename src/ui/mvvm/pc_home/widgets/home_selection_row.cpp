/*
 * Reveals the selection count and the action bar while keeping the row's height reserved.
 * setCount() drives it: it stores the number, rewrites the text and shows or hides both parts. The
 * bar sits inside an animated reveal widget, which sits inside a sideways scroller; the scroller's
 * height follows the animation. The row's own height comes from _reservedHeight(), which measures
 * the bar itself and not the reveal, so the animation does not change it.
 */
#include "mvvm/pc_home/widgets/home_selection_row.h"

#include "i18n/tr.h"
#include "utils/hi_constant.h"
#include "widget/segmented_buttons_widget.h"
#include "widget/text_widget.h"
#include "widget/translate_animation_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Holds the button bar at its natural size while there is room and lets it scroll sideways
// in a narrower window, so the bar never forces the window wider.
class BarScroller final : public QScrollArea {
public:
    explicit BarScroller(QWidget *bar)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Lets the scroll area resize the bar along with its viewport, so the bar follows its own
        // size hint as it is revealed.
        setWidgetResizable(true);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        viewport()->setAutoFillBackground(false);
        setWidget(bar);
        // setWidget() makes the bar paint its own background; the panel shows through.
        bar->setAutoFillBackground(false);
        bar->installEventFilter(this);
    }

    QSize sizeHint() const override
    {
        const QSize bar = widget()->sizeHint();
        // A bar 900 wide and 40 high in a scroller 600 wide, with a scroll bar 12 high, asks for
        // 52; from 900 up it asks for 40. A collapsed bar of no height gets no room for a scroll
        // bar.
        const bool clipped = width() < bar.width() && bar.height() > 0;
        return {bar.width(), bar.height() + (clipped ? horizontalScrollBar()->sizeHint().height() : 0)};
    }
    // The zero width lets the layout make the scroller narrower than the bar.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A layout request on the bar means that its size hint may have changed, so the scroller's
        // own hint has to be asked for again. The base class still gets the event, as it watches
        // the same widget to fit it to the viewport.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QScrollArea::resizeEvent(event);
        // The new width decides whether the scroll bar is needed, so the height is set again after
        // each resize.
        setFixedHeight(sizeHint().height());
    }
};

} // namespace

HomeSelectionRow::HomeSelectionRow(QWidget *parent) : QWidget(parent)
{
    m_countText = new TextWidget;
    m_countText->setTextStyle(14, QFont::Medium);
    m_countText->setObjectName(QStringLiteral("homeSelectedCount"));

    QList<SegmentedButtonsWidget::Item> items;
    // Each entry's key becomes the button's code and its value the caption.
    for (const KeyValueModel &entry : HiConstant::buttonListTxt())
        items.append({entry.key, entry.value.toString()});
    m_buttons = new SegmentedButtonsWidget(items);
    connect(m_buttons, &SegmentedButtonsWidget::pressed, this, &HomeSelectionRow::segmentPressed);

    m_countReveal = new TranslateAnimationWidget(m_countText, false, Qt::Vertical, Qt::AlignLeft | Qt::AlignVCenter);
    m_buttonsReveal = new TranslateAnimationWidget(m_buttons, false, Qt::Vertical, Qt::AlignRight | Qt::AlignVCenter);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_countReveal, 0, Qt::AlignVCenter);
    auto *scroller = new BarScroller(m_buttonsReveal);
    m_scroller = scroller;
    // Each animation step changes the height of the reveal, and a fixed height does not follow a
    // size hint by itself.
    connect(m_buttonsReveal, &TranslateAnimationWidget::progressChanged, scroller,
            [scroller] { scroller->setFixedHeight(scroller->sizeHint().height()); });
    scroller->setFixedHeight(scroller->sizeHint().height());
    layout->addWidget(scroller, 1, Qt::AlignVCenter | Qt::AlignRight);

    Tr::bind(this, [this] { _retranslate(); });
    // Set before any count arrives, so the empty row already takes its full height.
    setFixedHeight(_reservedHeight());
}

int HomeSelectionRow::_reservedHeight() const
{
    // The bar as revealed, with the sideways scroll bar it gets when the window is narrow.
    const QSize bar = m_buttons->sizeHint();
    // m_scroller is still null early in construction, and a width of zero means it has not been
    // laid out. In both cases no scroll bar is counted.
    const bool clipped = m_scroller && m_scroller->width() > 0 && m_scroller->width() < bar.width();
    // The member is a plain QWidget because BarScroller is local to this source file, hence the
    // cast.
    const int scrollBar =
        clipped ? static_cast<const QScrollArea *>(m_scroller)->horizontalScrollBar()->sizeHint().height() : 0;
    return qMax(m_countText->sizeHint().height(), bar.height() + scrollBar);
}

QSize HomeSelectionRow::sizeHint() const
{
    return {QWidget::sizeHint().width(), _reservedHeight()};
}

QSize HomeSelectionRow::minimumSizeHint() const
{
    return {QWidget::minimumSizeHint().width(), _reservedHeight()};
}

void HomeSelectionRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Crossing the bar's natural width adds or removes the scroll bar's height.
    setFixedHeight(_reservedHeight());
}

void HomeSelectionRow::setCount(int count)
{
    m_count = count;
    // The text is written before the reveal starts, so the row opens with the new number.
    _retranslate();
    m_countReveal->setShown(count > 0);
    m_buttonsReveal->setShown(count > 0);
}

bool HomeSelectionRow::isShown() const
{
    // Both reveals get the same flag in setCount(), so one can answer for both.
    return m_buttonsReveal->isShown();
}

void HomeSelectionRow::_retranslate()
{
    m_countText->setText(Tr::t(QStringLiteral("已选择")) + QStringLiteral(": ") + QString::number(m_count));
    // Room for the longest count a farm shows, so the text never wraps, clips or shifts.
    const QString widest = Tr::t(QStringLiteral("已选择")) + QStringLiteral(": 00000");
    // A count of more than five digits needs more than this room; the text's own size hint then
    // takes over.
    m_countText->setMinimumWidth(
        qMax(m_countText->fontMetrics().horizontalAdvance(widest), m_countText->sizeHint().width()));
}
