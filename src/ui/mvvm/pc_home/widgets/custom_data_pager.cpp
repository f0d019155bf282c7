/*
 * Shows a table's position as page buttons, a total and a rows-per-page box, and turns clicks into
 * page moves. The total, page count and current page are the state; the setters and navigateTo
 * bring them into range and then call _refresh, which writes them to the widgets. Only navigateTo
 * announces a move, so the owner can set values without hearing them back. The page count is not
 * derived from the total here: the owner sets both, and the page count before the current page,
 * which is clamped against it. Resizes and layout requests lead to _arrange, which chooses one row
 * or two.
 */
#include "mvvm/pc_home/widgets/custom_data_pager.h"

#include "i18n/tr.h"
#include "style/app_theme.h"
#include "style/theme.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kButtonSize = 32;
constexpr int kIconSize = 18;

// The arrows of the navigation buttons: a chevron, with a bar for first and last.
QIcon navIcon(const QString &name, const QColor &color)
{
    // Twice the pixels for sharp edges: the pixmap is 36 by 36, while the coordinates below stay
    // in the 18 by 18 icon space.
    constexpr qreal dpr = 2.0;
    QPixmap pixmap(int(kIconSize * dpr), int(kIconSize * dpr));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool left = name == QLatin1String("first") || name == QLatin1String("previous");
    const bool bar = name == QLatin1String("first") || name == QLatin1String("last");
    // Only right-pointing shapes are drawn; the left ones are mirrored, x becoming 18 - x. The tip
    // of "previous" at 11.5 lands at 6.5.
    if (left) {
        painter.translate(kIconSize, 0);
        painter.scale(-1, 1);
    }
    painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The chevron moves left to make room for the bar: its tip is then at 9.5, clear of the bar at
    // 13.5.
    const qreal shift = bar ? -2 : 0;
    QPainterPath chevron;
    chevron.moveTo(7 + shift, 4.5);
    chevron.lineTo(11.5 + shift, 9);
    chevron.lineTo(7 + shift, 13.5);
    painter.drawPath(chevron);
    if (bar)
        painter.drawLine(QPointF(13.5, 4.5), QPointF(13.5, 13.5));
    // The painter ends here because the pixmap is copied next, which should not happen while it is
    // being painted on.
    painter.end();
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    // The copy keeps the size and pixel ratio, and clearing it leaves the original untouched. The
    // disabled icon is then the same drawing at 38% opacity.
    QPixmap faded = pixmap;
    faded.fill(Qt::transparent);
    QPainter fade(&faded);
    fade.setOpacity(0.38);
    fade.drawPixmap(0, 0, pixmap);
    fade.end();
    icon.addPixmap(faded, QIcon::Disabled, QIcon::Off);
    return icon;
}

// Written as #AARRGGBB so that a translucent colour, such as the hover one, keeps its alpha in the
// style sheet.
QString css(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

} // namespace

const QList<int> &CustomDataPager::rowsPerPageChoices()
{
    static const QList<int> choices{15, 30, 50, 100, 200};
    return choices;
}

// Rounds up in integers: 31 rows at 15 a page give 45 / 15 = 3, and 30 rows give 44 / 15 = 2. An
// empty table still has one page, the same floor as in setPageCount.
int CustomDataPager::calculatePageCount(int total, int rowsPerPage)
{
    if (total <= 0 || rowsPerPage <= 0)
        return 1;
    return (total + rowsPerPage - 1) / rowsPerPage;
}

CustomDataPager::CustomDataPager(QWidget *parent) : QWidget(parent)
{
    // Must come first: _restyle and _refresh use the widgets made here.
    _build();
    _restyle();
    _refresh();
    connect(Theme::instance(), &Theme::changed, this, &CustomDataPager::_restyle);
}

// The button has no icon yet; _restyle draws it, as its colour depends on the theme.
QToolButton *CustomDataPager::_navButton(const QString &name)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("pager_") + name);
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    return button;
}

void CustomDataPager::_build()
{
    // Two parts: the page buttons, and the total with the rows per page. Side by side when
    // there is room, the second under the first otherwise (see _arrange).
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kPartGap);
    m_nav = new QWidget(this);
    m_nav->setObjectName(QStringLiteral("pager_nav"));
    auto *row = new QHBoxLayout(m_nav);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    m_first = _navButton(QStringLiteral("first"));
    m_previous = _navButton(QStringLiteral("previous"));
    m_next = _navButton(QStringLiteral("next"));
    m_last = _navButton(QStringLiteral("last"));
    Tr::bindToolTip(m_first, QStringLiteral("首页"));
    Tr::bindToolTip(m_previous, QStringLiteral("上一页"));
    Tr::bindToolTip(m_next, QStringLiteral("下一页"));
    Tr::bindToolTip(m_last, QStringLiteral("尾页"));
    // The targets are worked out at the click, from the page current then. They need no range
    // check here because navigateTo clamps them.
    connect(m_first, &QToolButton::clicked, this, [this] { navigateTo(0); });
    connect(m_previous, &QToolButton::clicked, this, [this] { navigateTo(m_currentPage - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { navigateTo(m_currentPage + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { navigateTo(m_pageCount - 1); });

    row->addWidget(m_first);
    row->addWidget(m_previous);
    // The page buttons are made once and reused. _refresh stores a page index in each one's "page"
    // property, and the click reads it from there, so the connection holds while the numbers
    // change.
    for (int i = 0; i < kVisiblePageButtons; ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("pager_page"));
        button->setMinimumSize(kButtonSize, kButtonSize);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QToolButton::clicked, this, [this, button] { navigateTo(button->property("page").toInt()); });
        m_pageButtons << button;
        row->addWidget(button);
    }
    row->addWidget(m_next);
    row->addWidget(m_last);

    m_tail = new QWidget(this);
    m_tail->setObjectName(QStringLiteral("pager_tail"));
    auto *tail = new QHBoxLayout(m_tail);
    tail->setContentsMargins(0, 0, 0, 0);
    tail->setSpacing(4);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("pager_total"));
    tail->addWidget(m_total);
    // Bound only once the buttons and the label exist, since _refresh touches them all.
    Tr::bind(m_total, [this] { _refresh(); }); // the total's words follow the language
    tail->addStretch(1);

    m_rowsPerPage = new QComboBox(this);
    m_rowsPerPage->setObjectName(QStringLiteral("pager_rows"));
    // The number is kept as item data too; rowsPerPage and setRowsPerPage go by the data, not the
    // text.
    for (int value : rowsPerPageChoices())
        m_rowsPerPage->addItem(QString::number(value), value);
    m_rowsPerPage->setMaximumWidth(100);
    m_rowsPerPage->setMinimumWidth(80);
    m_rowsPerPage->setCursor(Qt::PointingHandCursor);
    Tr::bindToolTip(m_rowsPerPage, QStringLiteral("每页行数"));
    // Connected after the choices are added, because the first item added moves the index from -1
    // to 0 and would count as a change.
    connect(m_rowsPerPage, &QComboBox::currentIndexChanged, this, [this] { emit rowsPerPageChanged(rowsPerPage()); });
    tail->addWidget(m_rowsPerPage);
    m_layout->addWidget(m_nav);
    // The tail takes the spare width, and the stretch inside it pushes the drop-down to the right
    // edge.
    m_layout->addWidget(m_tail, 1);
}

void CustomDataPager::setTotalCount(int count)
{
    m_totalCount = std::max(0, count);
    _refresh();
}

// Fewer pages pull the current page back: from index 7, a count of 3 leaves index 2. No signal
// tells of this, so an owner that loads by page must read currentPage afterwards.
void CustomDataPager::setPageCount(int count)
{
    m_pageCount = std::max(1, count);
    m_currentPage = std::min(m_currentPage, m_pageCount - 1);
    _refresh();
}

// Clamped against the page count of the moment: index 4 becomes 0 while the count is still 1.
void CustomDataPager::setCurrentPage(int index0)
{
    m_currentPage = std::clamp(index0, 0, m_pageCount - 1);
    _refresh();
}

// Built from the size hints of the two parts, which do not depend on how they are arranged now, so
// the answer is the same stacked or not.
int CustomDataPager::lineWidth() const
{
    return m_nav->sizeHint().width() + kPartGap + m_tail->sizeHint().width();
}

bool CustomDataPager::isStacked() const
{
    return m_layout->direction() == QBoxLayout::TopToBottom;
}

QSize CustomDataPager::minimumSizeHint() const
{
    // Stacked, it needs only the wider part: the pager never makes the page scroll sideways.
    const int width = std::max(m_nav->minimumSizeHint().width(), m_tail->minimumSizeHint().width());
    // The height comes from the layout and so follows the present direction.
    return {width, QWidget::minimumSizeHint().height()};
}

bool CustomDataPager::event(QEvent *event)
{
    // Wider page numbers or another language: measured again before the layout.
    if (event->type() == QEvent::LayoutRequest)
        _arrange(width());
    return QWidget::event(event);
}

void CustomDataPager::resizeEvent(QResizeEvent *event)
{
    _arrange(width());
    QWidget::resizeEvent(event);
}

// Stacks only when the width is really short: with a line width of 500, 500 stays on one row and
// 499 stacks.
void CustomDataPager::_arrange(int width)
{
    const bool stacked = width < lineWidth();
    const QBoxLayout::Direction direction = stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // Beside the total the page buttons keep their width (wider numbers included).
    const int minimum = stacked ? 0 : m_nav->sizeHint().width();
    // Ends the cycle: the changes below request a layout again, which comes back here through
    // event(). The minimum is compared as well, since wider page numbers can change it while the
    // direction stays.
    if (direction == m_layout->direction() && m_nav->minimumWidth() == minimum)
        return;
    m_nav->setMinimumWidth(minimum);
    m_layout->setDirection(direction);
    updateGeometry();
}

int CustomDataPager::rowsPerPage() const
{
    return m_rowsPerPage->currentData().toInt();
}

void CustomDataPager::setRowsPerPage(int value)
{
    const int index = m_rowsPerPage->findData(value);
    // A value that is not among the choices is ignored and the box keeps its selection.
    if (index < 0)
        return;
    // Without the blocker the index change would reach the lambda in _build and be emitted as
    // rowsPerPageChanged.
    const QSignalBlocker blocker(m_rowsPerPage);
    m_rowsPerPage->setCurrentIndex(index);
}

// A target that clamps to the current page does nothing, so "next" on the last page emits no
// signal. Otherwise the state and the buttons are updated before the signal, and a slot that reads
// currentPage gets the new page.
void CustomDataPager::navigateTo(int index0)
{
    const int target = std::clamp(index0, 0, m_pageCount - 1);
    if (target == m_currentPage)
        return;
    m_currentPage = target;
    _refresh();
    emit pageNavigationEnd(target);
}

QList<int> CustomDataPager::visiblePages() const
{
    // A window of five pages with the current one in the middle where possible.
    const int count = std::min(kVisiblePageButtons, m_pageCount);
    // With 20 pages, index 10 gives 8 to 12, index 0 gives 0 to 4, and index 19 would start at 17
    // but is held at 15, giving 15 to 19. The upper bound is never negative because count is at
    // most the page count.
    const int first = std::clamp(m_currentPage - kVisiblePageButtons / 2, 0, m_pageCount - count);
    QList<int> pages;
    for (int i = 0; i < count; ++i)
        pages << first + i;
    return pages;
}

void CustomDataPager::_refresh()
{
    const QList<int> pages = visiblePages();
    for (int i = 0; i < m_pageButtons.size(); ++i) {
        QToolButton *button = m_pageButtons[i];
        const bool used = i < pages.size();
        // With three pages the last two buttons are hidden.
        button->setVisible(used);
        if (!used)
            continue;
        // The property counts from 0 for navigateTo, the text from 1 for the reader.
        button->setProperty("page", pages[i]);
        button->setText(QString::number(pages[i] + 1));
        button->setChecked(pages[i] == m_currentPage);
    }
    m_first->setEnabled(m_currentPage > 0);
    m_previous->setEnabled(m_currentPage > 0);
    m_next->setEnabled(m_currentPage < m_pageCount - 1);
    m_last->setEnabled(m_currentPage < m_pageCount - 1);
    m_total->setText(Tr::t(QStringLiteral("总计"), {{QStringLiteral("count"), QString::number(m_totalCount)}}));
}

void CustomDataPager::_restyle()
{
    const AppColorScheme &s = Theme::instance()->scheme();
    const QColor current = s.dark ? s.primary : s.tertiary;
    const QColor onCurrent = s.dark ? s.onPrimary : s.onTertiary;
    const QColor hover = AppTheme::withAlpha(s.onSurface, 0.08);
    // The first arg fills %1, and the second call fills %2 to %5 in one go. A radius of half the
    // button size, 16, makes the buttons round.
    setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: %1px; background: transparent; color: %2;"
                                 " padding: 0 6px; }"
                                 "QToolButton:hover { background: %3; }"
                                 "QToolButton:checked { background: %4; color: %5; font-weight: bold; }"
                                 "QLabel#pager_total { color: %2; }")
                      .arg(kButtonSize / 2)
                      .arg(css(s.onSurface), css(hover), css(current), css(onCurrent)));
    // The icons are pixmaps with the colour painted in, which the style sheet cannot change, so
    // they are drawn anew for each theme.
    m_first->setIcon(navIcon(QStringLiteral("first"), s.onSurface));
    m_previous->setIcon(navIcon(QStringLiteral("previous"), s.onSurface));
    m_next->setIcon(navIcon(QStringLiteral("next"), s.onSurface));
    m_last->setIcon(navIcon(QStringLiteral("last"), s.onSurface));
}
