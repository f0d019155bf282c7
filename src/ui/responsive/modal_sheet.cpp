/*
 * Lays a widget over the whole window and drives its look from one number, m_progress: the scrim's
 * opacity, the dialog's fade and the bottom sheet's height above the edge. open() and dismiss()
 * run the same animation towards 1 or 0, and m_dismissing tells its end handler which way it went.
 * An event filter keeps the geometry in step with the window and the content, while the
 * application's focus signal is used to hold the keyboard focus inside.
 */
#include "responsive/modal_sheet.h"

#include "extensions/decorated_box.h"
#include "style/theme.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariantAnimation>

namespace {

// A field the operator types or picks in, as opposed to a button or a switch.
bool isSheetField(const QWidget *w)
{
    // A read-only editor does not count, so the focus goes past it to a field that can be filled
    // in.
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(w))
        return !rich->isReadOnly();
    return qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w);
}

} // namespace

ModalSheet::ModalSheet(QWidget *window, QWidget *content, ModalType type)
    : QWidget(window), m_type(type), m_window(window), m_content(content)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // The sheet must be able to take the focus itself: focusFirstField() falls back to it when the
    // content has no suitable control, and Escape then still arrives here.
    setFocusPolicy(Qt::StrongFocus);

    auto *box = new DecoratedBox(content, this);
    const qreal r = kCornerRadius;
    box->setCorners(type == ModalType::Dialog ? DecoratedBox::Corners::all(r) : DecoratedBox::Corners{r, r, 0, 0});
    box->setColor(Theme::instance()->scheme().surfaceRaised);
    // The box is the connection's context, so the connection ends with it and the lambda cannot
    // run on a deleted box.
    connect(Theme::instance(), &Theme::changed, box,
            [box] { box->setColor(Theme::instance()->scheme().surfaceRaised); });
    m_panel = box;

    if (type == ModalType::Dialog) {
        m_fade = new QGraphicsOpacityEffect(m_panel);
        m_fade->setOpacity(0);
        m_panel->setGraphicsEffect(m_fade);
    }

    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kTransitionMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setProgress(value.toDouble()); });
    // Stopping the animation midway does not emit finished(), so a sheet dismissed while still
    // opening emits dismissed() without an opened() before it.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        if (m_dismissing) {
            emit dismissed();
            deleteLater();
        } else {
            emit opened();
        }
    });

    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { keepFocus(now); });

    window->installEventFilter(this);
    // A content that grows or shrinks (replies arriving, a field shown) resizes the sheet.
    m_panel->installEventFilter(this);
    setGeometry(window->rect());
    placePanel();
}

ModalSheet::~ModalSheet()
{
    disconnect(m_focusWatch);
}

QRect ModalSheet::openGeometry() const
{
    const QSize area = size();
    QSize hint = m_panel->sizeHint().expandedTo(m_panel->minimumSizeHint());
    if (m_type == ModalType::Dialog) {
        // In a 1000 x 700 window a 500 x 400 hint is kept and stands at (250, 150). A hint 200
        // wide is raised to 280, but the margins win: a window 300 wide allows 300 - 48 = 252.
        const int maxW = qMax(0, area.width() - 2 * kDialogMargin);
        const int w = qMin(qMax(hint.width(), 280), maxW);
        const int h0 = m_panel->hasHeightForWidth() ? m_panel->heightForWidth(w) : hint.height();
        const int h = qMin(h0, qMax(0, area.height() - 2 * kDialogMargin));
        return {(area.width() - w) / 2, (area.height() - h) / 2, w, h};
    }
    // In a 700 x 800 window the sheet is 640 wide at x = 30; a content 900 high is cut to 0.9 *
    // 800 = 720 and starts at y = 80.
    const int w = qMin(area.width(), kSheetMaxWidth);
    const int h0 = m_panel->hasHeightForWidth() ? m_panel->heightForWidth(w) : hint.height();
    const int h = qMin(h0, int(area.height() * kSheetMaxHeight));
    return {(area.width() - w) / 2, area.height() - h, w, h};
}

// Works from m_progress alone, so a resize or a content change in the middle of the transition
// moves the panel without restarting it.
void ModalSheet::placePanel()
{
    QRect target = openGeometry();
    if (m_type == ModalType::BottomSheet) {
        // Rises from below the bottom edge.
        target.moveTop(height() - int(target.height() * m_progress));
    }
    m_panel->setGeometry(target);
    if (m_fade)
        m_fade->setOpacity(m_progress);
}

void ModalSheet::setProgress(double progress)
{
    m_progress = progress;
    placePanel();
    update();
}

void ModalSheet::animateTo(double target)
{
    m_animation->stop();
    // Starts from where the sheet is: dismissed at 0.4, it goes back from 0.4 instead of jumping
    // to 1 first.
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(target);
    m_animation->start();
}

void ModalSheet::open()
{
    setGeometry(m_window ? m_window->rect() : rect());
    // Shown and raised before the focus moves: keepFocus() of an older sheet gives way only when
    // isTopSheet() finds this one visible and later among the children.
    show();
    raise();
    focusFirstField();
    animateTo(1.0);
}

void ModalSheet::focusFirstField()
{
    QWidget *firstControl = nullptr;
    // The focus chain is a ring through the whole window, so the walk ends when it comes back to
    // the sheet. Widgets with a focus proxy are passed over because the proxy takes the focus for
    // them.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!m_panel->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() ||
            !w->isVisibleTo(this) || w->focusProxy())
            continue;
        if (isSheetField(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (!firstControl)
            firstControl = w;
    }
    if (firstControl)
        firstControl->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

bool ModalSheet::isTopSheet() const
{
    const QWidget *parent = parentWidget();
    if (!parent)
        return true;
    // raise() moves a sheet to the end of its parent's children: the last open one is on top.
    const QList<ModalSheet *> sheets = parent->findChildren<ModalSheet *>(Qt::FindDirectChildrenOnly);
    for (auto it = sheets.crbegin(); it != sheets.crend(); ++it) {
        // A closing sheet is passed over, so the one below it counts as the top from the moment
        // dismiss() is called.
        if (!(*it)->isDismissing() && (*it)->isVisible())
            return *it == this;
    }
    return false;
}

void ModalSheet::keepFocus(QWidget *now)
{
    // Null means that no widget of the application has the focus, as when the user switches to
    // another program; there is nothing to pull back.
    if (!now)
        return;
    if (this == now || isAncestorOf(now)) {
        m_lastFocus = now;
        return;
    }
    // Popups and other windows are not the page behind; a later sheet is above this one.
    if (m_dismissing || !isVisible() || now->window() != window() || !isTopSheet())
        return;
    // This emits focusChanged() again, but with a widget of this sheet, which ends in the branch
    // above, so the calls do not go round in circles.
    if (m_lastFocus && m_lastFocus->isVisible() && m_lastFocus->isEnabled())
        m_lastFocus->setFocus(Qt::OtherFocusReason);
    else
        focusFirstField();
}

void ModalSheet::dismiss()
{
    if (m_dismissing)
        return;
    // Set before the signal, so that a listener calling dismiss() again returns at once and one
    // asking for the top sheet no longer gets this one.
    m_dismissing = true;
    emit dismissing();
    animateTo(0.0);
}

void ModalSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor scrim = Theme::instance()->scheme().scrim;
    // Scales the scheme's own opacity: a scrim of 0.54 is drawn at 0.27 halfway.
    scrim.setAlphaF(float(scrim.alphaF() * m_progress));
    p.fillRect(rect(), scrim);
}

void ModalSheet::mousePressEvent(QMouseEvent *event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        dismiss();
    // Accepted inside the panel too, or a press on an empty spot of it would travel on to the
    // window behind.
    event->accept();
}

void ModalSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ModalSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        setGeometry(m_window->rect());
        placePanel();
    }
    // The filter sees the request before the panel does. Queued, placePanel() runs after the panel
    // has handled it and reads the new size hint.
    if (watched == m_panel && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &ModalSheet::placePanel, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}
