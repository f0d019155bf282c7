/*
 * Shows a passing message near the bottom of a window, with optional action buttons and a list of
 * detail lines. showMessage() dismisses the window's current bar, builds a new one, places it and
 * starts its timer. The timer, the close button and the actions all end in dismiss(), where
 * m_closing keeps closed() from being emitted twice. _place() has _arrange() choose the layout and
 * then sets the geometry; it runs again when the window is resized or the details, actions, font
 * or language change. Hovering stops the timer.
 */
#include "widget/snack_bar.h"

#include "i18n/custom_material_localizations.h"
#include "i18n/tr.h"
#include "style/app_theme.h"
#include "style/icons.h"
#include "style/theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int kRadius = 4;
constexpr int kMinHeight = 52;
constexpr int kCloseIconSize = 20;

} // namespace

// Returns null without a host. The bar deletes itself after it is dismissed, so a caller must not
// keep the plain pointer beyond closed().
SnackBar *SnackBar::showMessage(QWidget *host, const QString &text, const QString &actionKey,
                                const QString &secondActionKey)
{
    QWidget *window = host ? host->window() : nullptr;
    if (!window)
        return nullptr;
    if (SnackBar *older = current(window))
        older->dismiss();
    auto *bar = new SnackBar(window, text, actionKey, secondActionKey);
    bar->_place();
    bar->show();
    bar->raise();
    bar->m_timer->start(bar->timeout());
    return bar;
}

SnackBar *SnackBar::current(QWidget *host)
{
    QWidget *window = host ? host->window() : nullptr;
    if (!window)
        return nullptr;
    const auto bars = window->findChildren<SnackBar *>(Qt::FindDirectChildrenOnly);
    for (SnackBar *bar : bars) {
        // A dismissed bar stays a child of the window until its deferred deletion runs, so closing
        // ones are passed over.
        if (!bar->m_closing)
            return bar;
    }
    return nullptr;
}

SnackBar::SnackBar(QWidget *window, const QString &text, const QString &actionKey, const QString &secondActionKey)
    : QWidget(window), m_window(window), m_text(text), m_actionKey(actionKey), m_secondActionKey(secondActionKey)
{
    setObjectName(QStringLiteral("snack_bar"));

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(16, 10, 8, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);

    m_label = new QLabel(text, this);
    m_label->setWordWrap(true);
    // Keeps markup characters in a message from being read as rich text.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setTextInteractionFlags(Qt::NoTextInteraction);

    m_details = new QListWidget(this);
    m_details->setObjectName(QStringLiteral("snack_bar_details"));
    m_details->setFrameShape(QFrame::NoFrame);
    m_details->setSelectionMode(QAbstractItemView::NoSelection);
    m_details->setFocusPolicy(Qt::NoFocus);
    m_details->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_details->setWordWrap(true);
    m_details->setTextElideMode(Qt::ElideNone);
    m_details->hide();

    m_actionBox = new QWidget(this);
    auto *actions = new QHBoxLayout(m_actionBox);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    if (!actionKey.isEmpty()) {
        m_action = _makeAction(QStringLiteral("snack_bar_action"), actionKey);
        connect(m_action, &QPushButton::clicked, this, &SnackBar::triggerAction);
        _addActionButton(m_action);
    }
    if (!secondActionKey.isEmpty()) {
        m_secondAction = _makeAction(QStringLiteral("snack_bar_second_action"), secondActionKey);
        connect(m_secondAction, &QPushButton::clicked, this, &SnackBar::triggerSecondAction);
        _addActionButton(m_secondAction);
    }

    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("snack_bar_close"));
    m_close->setAutoRaise(true);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setIconSize(QSize(kCloseIconSize, kCloseIconSize));
    m_close->setAccessibleName(CustomMaterialLocalizations::closeButtonLabel());
    connect(m_close, &QToolButton::clicked, this, &SnackBar::dismiss);
    _arrange(kWidth);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &SnackBar::dismiss);

    _applyColors();
    connect(Theme::instance(), &Theme::changed, this, &SnackBar::_applyColors);
    // The bar is in no layout of the window, so it must watch the window's resizes itself to stay
    // in place.
    window->installEventFilter(this);
}

QPushButton *SnackBar::_makeAction(const QString &objectName, const QString &key)
{
    auto *button = new QPushButton(this);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    Tr::bindText(button, key);
    return button;
}

SnackBar::~SnackBar()
{
    // A bar destroyed without dismiss(), for example together with its window, still reports
    // closed().
    if (!m_closing) {
        m_closing = true;
        emit closed();
    }
}

int SnackBar::timeout() const
{
    if (m_keptUntilClosed)
        return -1;
    return hasAction() ? kActionTimeoutMs : kTimeoutMs;
}

void SnackBar::keepUntilClosed()
{
    // Stopping the timer is not enough: without the flag leaveEvent() would start it again.
    m_keptUntilClosed = true;
    m_timer->stop();
}

void SnackBar::dismiss()
{
    if (m_closing)
        return;
    // Set before closed() is emitted, so a slot that calls dismiss() or shows another message
    // finds this bar already closing.
    m_closing = true;
    m_timer->stop();
    hide();
    emit closed();
    // Deferred because this can run inside a signal of the bar's own button or timer, which must
    // outlive the call.
    deleteLater();
}

void SnackBar::triggerAction()
{
    if (m_closing)
        return;
    // Listeners hear of the action before closed(). If one of them shows a new message in the same
    // window, that already dismisses this bar and the call below does nothing.
    emit actionTriggered();
    dismiss();
}

void SnackBar::triggerSecondAction()
{
    if (m_closing)
        return;
    emit secondActionTriggered();
    dismiss();
}

QPushButton *SnackBar::addExtraAction(const QString &objectName, const QString &key)
{
    QPushButton *button = _makeAction(objectName, key);
    connect(button, &QPushButton::clicked, this, [this, key] { triggerExtraAction(key); });
    _addActionButton(button);
    m_extraActions << button;
    // Styled before _place(), because the button's padding and font weight count in the width that
    // decides the layout. It must be in m_extraActions by then, where _applyColors() finds it.
    _applyColors();
    _place();
    return button;
}

void SnackBar::triggerExtraAction(const QString &key)
{
    if (m_closing)
        return;
    emit extraActionTriggered(key);
    dismiss();
}

void SnackBar::setDetails(const QStringList &lines)
{
    m_details->clear();
    m_details->addItems(lines);
    m_details->setVisible(!lines.isEmpty());
    // The list is as high as its first row times the number of lines, up to kMaxDetailLines, plus
    // the frame; what goes beyond is reached by scrolling.
    const int rows = int(qMin<qsizetype>(lines.size(), kMaxDetailLines));
    const int rowHeight = lines.isEmpty() ? 0 : m_details->sizeHintForRow(0);
    m_details->setFixedHeight(rows * rowHeight + 2 * m_details->frameWidth());
    // Without this _arrange() would return early when the stacking is unchanged, and the list
    // would stay out of the grid.
    m_arranged = false; // the list takes a row of its own
    _place();
}

QStringList SnackBar::details() const
{
    QStringList lines;
    for (int i = 0; i < m_details->count(); ++i)
        lines << m_details->item(i)->text();
    return lines;
}

QSize SnackBar::sizeHint() const
{
    int width = kWidth;
    if (m_window)
        width = qMin(kWidth, m_window->width() - 2 * kSideMargin);
    width = qMax(width, 0);
    // The label wraps, so the height depends on the width: a narrower window gives a taller bar.
    return {width, qMax(kMinHeight, layout()->totalHeightForWidth(width))};
}

void SnackBar::_addActionButton(QPushButton *button)
{
    static_cast<QHBoxLayout *>(m_actionBox->layout())->addWidget(button, 0, Qt::AlignVCenter);
}

// Chooses the grid for the given width. The actions get a row of their own when less than
// kMinTextWidth would remain beside them: if they need 200 and the minimum were 160, a width of
// 340 stacks them and 360 does not. While that choice stands the grid is left alone, unless
// m_arranged was cleared.
void SnackBar::_arrange(int width)
{
    auto *grid = static_cast<QGridLayout *>(layout());
    const bool hasActions = m_action || m_secondAction || !m_extraActions.isEmpty();
    const bool stacked = hasActions && width < m_actionBox->sizeHint().width() + kMinTextWidth;
    if (m_arranged && stacked == m_stacked)
        return;
    m_arranged = true;
    m_stacked = stacked;
    // All four are taken out and put back in their new cells; the list returns only if it has
    // items.
    for (QWidget *widget : {static_cast<QWidget *>(m_label), static_cast<QWidget *>(m_details), m_actionBox,
                            static_cast<QWidget *>(m_close)})
        grid->removeWidget(widget);
    grid->addWidget(m_label, 0, 0);
    const bool withDetails = m_details->count() > 0;
    if (withDetails)
        grid->addWidget(m_details, 1, 0, 1, stacked ? 2 : 3);
    // The row for actions that do not stand beside the text: 2 when the list fills row 1,
    // otherwise 1.
    const int below = withDetails ? 2 : 1;
    if (stacked) {
        grid->addWidget(m_close, 0, 1, Qt::AlignTop);
        grid->addWidget(m_actionBox, below, 0, 1, 2, Qt::AlignRight);
    } else {
        // Beside the text; with a list under it, the actions go under the list.
        grid->addWidget(m_actionBox, withDetails ? below : 0, withDetails ? 0 : 1, 1, withDetails ? 2 : 1,
                        withDetails ? Qt::AlignRight : Qt::AlignVCenter);
        grid->addWidget(m_close, 0, 2, withDetails ? Qt::AlignTop : Qt::AlignVCenter);
    }
    grid->setColumnStretch(0, 1);
    m_actionBox->setVisible(hasActions);
}

void SnackBar::_place()
{
    if (!m_window)
        return;
    // Arranged first, since sizeHint() asks the grid for its height. The result is centred: a bar
    // 400 wide in a window 1000 wide starts at x = 300.
    _arrange(qMax(0, qMin(kWidth, m_window->width() - 2 * kSideMargin)));
    const QSize size = sizeHint();
    setGeometry((m_window->width() - size.width()) / 2, m_window->height() - size.height() - kBottomMargin,
                size.width(), size.height());
}

void SnackBar::_applyColors()
{
    // Inverted against the window so it stands out from whatever lies behind it.
    const AppColorScheme &s = Theme::instance()->scheme();
    const QColor background = s.onSurface;
    const QColor ink = s.surface;
    const QColor action = s.dark ? s.primaryContainer : s.primary;

    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, ink);
    m_label->setPalette(pal);

    m_details->setStyleSheet(QStringLiteral("QListWidget#snack_bar_details { background: transparent; color: %1; }")
                                 .arg(ink.name(QColor::HexArgb)));

    // The first two are null when no such action was asked for, hence the check in the loop.
    QList<QPushButton *> buttons{m_action, m_secondAction};
    buttons << m_extraActions;
    for (QPushButton *button : std::as_const(buttons)) {
        if (!button)
            continue;
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; "
                                             "border: none; border-radius: 18px; padding: 8px 12px; font-weight: 600; }"
                                             "QPushButton:hover { background: %2; }"
                                             "QPushButton:pressed { background: %3; }")
                                  .arg(action.name(QColor::HexArgb),
                                       AppTheme::withAlpha(action, 0.12).name(QColor::HexArgb),
                                       AppTheme::withAlpha(action, 0.2).name(QColor::HexArgb)));
    }
    m_close->setIcon(Icons::icon(QString::fromLatin1(Icons::kClose), ink, kCloseIconSize));
    m_close->setStyleSheet(
        QStringLiteral("QToolButton#snack_bar_close { border: none; border-radius: 18px; padding: 8px; }"
                       "QToolButton#snack_bar_close:hover { background: %1; }")
            .arg(AppTheme::withAlpha(ink, 0.12).name(QColor::HexArgb)));
    m_background = background;
    update();
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        _place();
    return QWidget::eventFilter(watched, event);
}

void SnackBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_background);
    p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

void SnackBar::changeEvent(QEvent *event)
{
    // Deferred to the event loop, so the children have taken over the new font or text before they
    // are measured. With `this` as context the call is dropped if the bar is deleted first.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LanguageChange)
        QTimer::singleShot(0, this, &SnackBar::_place);
    QWidget::changeEvent(event);
}

void SnackBar::enterEvent(QEnterEvent *event)
{
    m_timer->stop();
    QWidget::enterEvent(event);
}

void SnackBar::leaveEvent(QEvent *event)
{
    // The full time starts again, not what was left of it. A bar being closed or kept open must
    // not be timed again.
    if (!m_closing && !m_keptUntilClosed)
        m_timer->start(timeout());
    QWidget::leaveEvent(event);
}
