#include "mvvm/pc_home/widgets/home_bottom_bar.h"

#include "i18n/tr.h"
#include "mvvm/pc_home/widgets/custom_data_pager.h"
#include "style/theme.h"
#include "widget/text_widget.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>

namespace {

// The place's share of the width asked for when deciding whether the pager fits beside it:
// a longer name is cut rather than pushing the pager down.
constexpr int kPlaceWidthAsked = 240;
constexpr int kRowSpacing = 8;
constexpr int kStackSpacing = 4;

} // namespace

HomeBottomBar::HomeBottomBar(QWidget *parent) : QWidget(parent)
{
    m_placeText = new TextWidget;
    m_placeText->setObjectName(QStringLiteral("homeCurrentPlace"));
    m_placeText->setMaxLines(1);
    m_placeText->setOverflow(TextWidget::Overflow::Ellipsis);
    m_placeText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_placeText->setCursor(Qt::PointingHandCursor);
    m_placeText->setFocusPolicy(Qt::StrongFocus);
    m_placeText->installEventFilter(this);
    m_lastScan = new QLabel;
    m_lastScan->setObjectName(QStringLiteral("homeLastScan"));
    m_lastScan->setTextFormat(Qt::PlainText);
    // A stopped scan of a large farm on an earlier day is long: it wraps in a narrow window.
    m_lastScan->setWordWrap(true);
    // The room of the line is kept while it is blank (during a scan): nothing moves.
    m_lastScan->setMinimumHeight(m_lastScan->fontMetrics().height());
    m_pager = new CustomDataPager;

    m_info = new QWidget;
    m_info->setObjectName(QStringLiteral("homeBottomInfo"));
    m_info->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *info = new QVBoxLayout(m_info);
    info->setContentsMargins(0, 0, 0, 0);
    info->setSpacing(0);
    info->addWidget(m_placeText);
    info->addWidget(m_lastScan);

    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(16, 2, 8, 2);
    m_layout->setSpacing(kRowSpacing);
    m_layout->addWidget(m_info, 1);
    m_layout->addWidget(m_pager, 2);

    Tr::bind(this, [this] { _retranslate(); });
    connect(Theme::instance(), &Theme::changed, this, &HomeBottomBar::_retranslate);
    connect(Theme::instance(), &Theme::changed, this, &HomeBottomBar::_restyle);
    _restyle();
}

void HomeBottomBar::setPlaceName(const QString &name)
{
    m_placeName = name;
    _retranslate();
}

void HomeBottomBar::setEnabledSegments(const QStringList &segments)
{
    m_segments = segments;
    _retranslate();
}

void HomeBottomBar::setLastScanText(const QString &text)
{
    if (text == m_lastScan->text())
        return;
    m_lastScan->setText(text);
    // A longer line may no longer leave room for the pager beside it.
    _arrange(width());
}

QString HomeBottomBar::lastScanText() const
{
    return m_lastScan->text();
}

QString HomeBottomBar::placeToolTip() const
{
    const QString title = Tr::t(QStringLiteral("启用的网段")).toHtmlEscaped();
    QString html = QStringLiteral("<table width=\"%1\" cellspacing=\"0\" cellpadding=\"0\">").arg(kTooltipWidth);
    html += QStringLiteral("<tr><td style=\"color:%1; font-size:%2pt; font-weight:bold;\">%3</td></tr>")
                .arg(Theme::instance()->scheme().tertiary.name())
                .arg(kTooltipTitlePt)
                .arg(title);
    html += QStringLiteral("<tr><td>&nbsp;</td></tr>");
    for (const QString &segment : m_segments)
        html += QStringLiteral("<tr><td style=\"padding-top:%1px;\">%2</td></tr>")
                    .arg(kSegmentGap)
                    .arg(segment.toHtmlEscaped());
    html += QStringLiteral("<tr><td style=\"padding-top:%1px; font-style:italic;\">%2</td></tr>")
                .arg(kSegmentGap * 3)
                .arg(Tr::t(QStringLiteral("点击打开场地设置")).toHtmlEscaped());
    html += QStringLiteral("</table>");
    return html;
}

bool HomeBottomBar::isStacked() const
{
    return m_layout->direction() == QBoxLayout::TopToBottom;
}

QSize HomeBottomBar::minimumSizeHint() const
{
    // Stacked, the bar needs only the wider of its two parts: the window never has to grow
    // (or the page scroll sideways) for the pager to sit beside the place.
    const QMargins m = m_layout->contentsMargins();
    const int width = std::max(m_lastScan->minimumSizeHint().width(), m_pager->minimumSizeHint().width());
    return {width + m.left() + m.right(), QWidget::minimumSizeHint().height()};
}

bool HomeBottomBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_placeText)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::FocusIn:
        _setLinkLook(true);
        break;
    case QEvent::Leave:
        _setLinkLook(m_placeText->hasFocus());
        break;
    case QEvent::FocusOut:
        _setLinkLook(m_placeText->underMouse());
        break;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && m_placeText->rect().contains(mouse->position().toPoint())) {
            emit placePressed();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            emit placePressed();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void HomeBottomBar::resizeEvent(QResizeEvent *event)
{
    _arrange(event->size().width());
    QWidget::resizeEvent(event);
}

void HomeBottomBar::_arrange(int width)
{
    const QMargins m = m_layout->contentsMargins();
    const int line = m_lastScan->fontMetrics().horizontalAdvance(m_lastScan->text());
    const int info = std::max(std::min(m_placeText->sizeHint().width(), kPlaceWidthAsked), line);
    const int side = m.left() + info + kRowSpacing + m_pager->lineWidth() + m.right();
    const bool stacked = width < side;
    const QBoxLayout::Direction direction = stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // Beside the pager the line keeps one line; above it, it wraps to the bar's width.
    const int minimum = stacked ? 0 : info;
    if (direction == m_layout->direction() && m_info->minimumWidth() == minimum)
        return;
    m_info->setMinimumWidth(minimum);
    m_layout->setDirection(direction);
    m_layout->setSpacing(direction == QBoxLayout::TopToBottom ? kStackSpacing : kRowSpacing);
    updateGeometry();
}

void HomeBottomBar::_setLinkLook(bool on)
{
    QFont font = m_placeText->font();
    font.setUnderline(on);
    m_placeText->setTextFont(font);
    m_placeText->setColor(on ? Theme::instance()->scheme().primary : QColor());
}

void HomeBottomBar::_restyle()
{
    QPalette palette = m_lastScan->palette();
    palette.setColor(QPalette::WindowText, Theme::instance()->scheme().onSurfaceVariant);
    m_lastScan->setPalette(palette);
    _setLinkLook(m_placeText->hasFocus() || m_placeText->underMouse());
}

void HomeBottomBar::_retranslate()
{
    // No farm yet: say so rather than end the line on a colon; the link still leads to the
    // farm settings where one is made.
    const QString name = m_placeName.isEmpty() ? Tr::t(QStringLiteral("当前场地-无")) : m_placeName;
    m_placeText->setText(Tr::t(QStringLiteral("当前场地")) + QStringLiteral(": ") + name);
    m_placeText->setToolTip(placeToolTip());
    _arrange(width());
}
