/*
 * Builds and paints a fixed-height title bar with an optional back button, a one-line title and
 * trailing action widgets. The tone selects the background from the current scheme, and title and
 * arrow take a colour that contrasts with it. Those two are recomputed when the tone or the theme
 * changes, while painting reads the background afresh each time. Clicking back emits a signal and
 * does nothing else here.
 */
#include "widget/app_bar.h"

#include "style/app_theme.h"
#include "style/icons.h"
#include "style/theme.h"
#include "widget/text_widget.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The icon set has no back arrow: the chevron, mirrored.
QIcon backIcon(const QColor &color)
{
    const QPixmap chevron = Icons::pixmap(QString::fromLatin1(Icons::kChevronRight), 24, color);
    QPixmap mirrored = QPixmap::fromImage(chevron.toImage().mirrored(true, false));
    // The ratio is set again so the 48-pixel picture still shows at 24 logical pixels.
    mirrored.setDevicePixelRatio(chevron.devicePixelRatio());
    return QIcon(mirrored);
}

} // namespace

AppBar::AppBar(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kBarHeight + kElevation);

    m_layout = new QHBoxLayout(this);
    // The bottom margin keeps children out of the strip where the shadow is painted.
    m_layout->setContentsMargins(4, 0, 8, kElevation);
    m_layout->setSpacing(4);

    m_back = new QToolButton(this);
    m_back->setAutoRaise(true);
    m_back->setIconSize(QSize(24, 24));
    m_back->setFixedSize(48, 48);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, &AppBar::backRequested);

    m_title = new TextWidget(QString(), this);
    m_title->setTextStyle(kTitlePixelSize, QFont::Medium);
    m_title->setSoftWrap(false);
    m_title->setMaxLines(1);

    // This spacer must stay the first item: setBackVisible() resizes it through itemAt(0).
    m_layout->addSpacing(12);
    m_layout->addWidget(m_back);
    m_layout->addWidget(m_title, 1);

    connect(Theme::instance(), &Theme::changed, this, &AppBar::applyColors);
    applyColors();
}

void AppBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

void AppBar::setTitleKey(const QString &key, const Tr::Params &params)
{
    m_title->setTextKey(key, params);
}

QString AppBar::title() const
{
    return m_title->text();
}

void AppBar::setTone(Tone tone)
{
    m_tone = tone;
    applyColors();
}

QColor AppBar::backgroundColor() const
{
    const AppColorScheme &s = Theme::instance()->scheme();
    return m_tone == Tone::InversePrimary ? s.inversePrimary : s.appBar;
}

void AppBar::addAction(QWidget *action)
{
    action->setParent(this);
    // Actions line up after the stretching title, in the order they are added.
    m_layout->addWidget(action);
}

void AppBar::setBackVisible(bool visible)
{
    m_back->setVisible(visible);
    // The title keeps its 16-pixel start without a back button.
    m_layout->itemAt(0)->spacerItem()->changeSize(visible ? 0 : 12, 0);
    // changeSize() takes effect only once the layout is invalidated.
    m_layout->invalidate();
}

bool AppBar::isBackVisible() const
{
    // isVisible() would also be false while the window is not shown yet.
    return !m_back->isHidden();
}

void AppBar::applyColors()
{
    const QColor fg = AppTheme::contrastOn(backgroundColor());
    m_title->setColor(fg);
    m_back->setIcon(backIcon(fg));
    update();
}

void AppBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), kBarHeight), backgroundColor());
    QLinearGradient shadow(0, kBarHeight, 0, kBarHeight + kElevation);
    shadow.setColorAt(0, QColor(0, 0, 0, 60));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRect(0, kBarHeight, width(), kElevation), shadow);
}

AppBar *AppBar::framePage(QWidget *page, const QString &titleKey, QWidget *body)
{
    auto *bar = new AppBar;
    bar->setTone(Tone::InversePrimary);
    bar->setTitleKey(titleKey);
    // The page must not have a layout yet; adding bar and body to this one makes them its
    // children.
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(body, 1);
    return bar;
}
