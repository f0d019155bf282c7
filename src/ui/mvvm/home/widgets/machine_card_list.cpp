/*
 * Keeps a scrolling column of cards in step with the view model's machine list and shows a picture
 * instead when the list is empty. The view model's refresh signal enters at rebuild(), which
 * updates cards, check marks or the check box slide according to the view ids. In the other
 * direction, card signals go to the view model, arriving at the end of the list loads more, and
 * pulling down or turning the wheel further up at the top reloads. These gestures are read in an
 * event filter, because the cards accept the mouse presses themselves.
 */
#include "mvvm/home/widgets/machine_card_list.h"

#include "mvvm/home/home_view_model.h"
#include "mvvm/home/widgets/machine_card.h"
#include "style/assets.h"
#include "style/theme.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace {

constexpr int kEndSlack = 4;          // pixels from the bottom that count as the end
constexpr qint64 kWheelPauseMs = 800; // a pause in wheel turns starts a new overscroll

} // namespace

MachineCardList::MachineCardList(HomeViewModel *viewModel, QWidget *parent) : QWidget(parent), m_viewModel(viewModel)
{
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("homeCardColumn"));
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(kSideMargin, kSideMargin, kSideMargin, kSideMargin);
    m_column->setSpacing(kSpacing);
    // The stretch stays the last item and keeps a short list at the top; new cards go in before
    // it.
    m_column->addStretch(1);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("homeCardList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_content);
    m_content->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);

    m_empty = new QLabel;
    m_empty->setObjectName(QStringLiteral("homeNothingPicture"));
    m_empty->setAlignment(Qt::AlignCenter);

    m_stack = new QStackedWidget;
    m_stack->addWidget(m_scroll);
    m_stack->addWidget(m_empty);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    watch(m_scroll->viewport());
    watch(m_content);
    watch(m_empty);

    // actionTriggered comes before the bar has taken over its new value, so checkEnd() is queued
    // to read the value afterwards.
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // Only the operator's own scrolling counts as arriving at the end: a reload that shrinks
    // the list and leaves the view at its end must not fetch the next page by itself.
    connect(bar, &QScrollBar::actionTriggered, this,
            [this] { QTimer::singleShot(0, this, &MachineCardList::checkEnd); });
    // When added cards extend the range, the view is no longer at the end and the next arrival may
    // load again. At value 998, a maximum growing from 1000 to 2000 clears the flag, as 998 is
    // below 1996.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar] {
        if (bar->value() < bar->maximum() - kEndSlack)
            m_atEnd = false;
    });

    m_revealAnimation = new QVariantAnimation(this);
    m_revealAnimation->setDuration(kRevealMs);
    m_revealAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_revealAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setReveal(value.toReal()); });

    connect(Theme::instance(), &Theme::changed, this, &MachineCardList::applyEmptyPicture);
    applyEmptyPicture();
    // Set before the first cards are made, since they take their reveal from it; the list then
    // opens in its mode without a slide.
    m_reveal = m_viewModel->isMultiSelect() ? 1 : 0;
    syncCards();
    connect(m_viewModel, &ViewController::refresh, this, &MachineCardList::rebuild);
}

void MachineCardList::rebuild(const QStringList &viewIds)
{
    if (HomeViewModel::concerns(viewIds, HomeViewModel::kMachineList))
        syncCards();
    if (HomeViewModel::concerns(viewIds, HomeViewModel::kCheckMachineList))
        syncChecks();
    if (HomeViewModel::concerns(viewIds, HomeViewModel::kHomeBars) ||
        HomeViewModel::concerns(viewIds, HomeViewModel::kCheckMachineList))
        animateReveal(m_viewModel->isMultiSelect());
}

// Cards are reused by position: row i goes into card i, missing cards are added and surplus ones
// removed from the end. A card may thus show a different miner after each call.
void MachineCardList::syncCards()
{
    const QList<MachineLogModel> &rows = m_viewModel->machineList();
    // Holds back painting until the whole column is up to date.
    m_content->setUpdatesEnabled(false);
    while (m_cards.size() > rows.size()) {
        MachineCard *card = m_cards.takeLast();
        m_column->removeWidget(card);
        card->hide();
        // Deleted later, because this update may have been started by a signal of that very card.
        card->deleteLater();
    }
    for (int i = 0; i < rows.size(); ++i) {
        if (i == m_cards.size()) {
            auto *card = new MachineCard;
            card->setObjectName(QStringLiteral("homeCard"));
            card->setReveal(m_reveal);
            connect(card, &MachineCard::tapped, this, &MachineCardList::detailRequested);
            connect(card, &MachineCard::checkRequested, m_viewModel, &HomeViewModel::selectedMachineCard);
            connect(card, &MachineCard::menuChosen, m_viewModel, &HomeViewModel::onCardMenuChosen);
            watch(card);
            // The index of the stretch: with three cards the count is 4, so the new card goes in
            // at 3, behind the others.
            m_column->insertWidget(m_column->count() - 1, card);
            // Now rather than from the event loop, so the scroll range counts it at once.
            card->show();
            m_cards.append(card);
        }
        m_cards.at(i)->setRecord(rows.at(i));
    }
    m_content->setUpdatesEnabled(true);
    // After the records, because the marks are looked up by the ids the cards now carry.
    syncChecks();
    m_stack->setCurrentWidget(rows.isEmpty() ? static_cast<QWidget *>(m_empty) : m_scroll);
}

void MachineCardList::syncChecks()
{
    for (MachineCard *card : std::as_const(m_cards))
        card->setChecked(m_viewModel->isChecked(card->id()));
}

bool MachineCardList::isEmptyShown() const
{
    return m_stack->currentWidget() == m_empty;
}

void MachineCardList::animateReveal(bool in)
{
    const qreal target = in ? 1.0 : 0.0;
    // Already at rest at the target. The shift by 1 makes the fuzzy comparison work at 0.
    if (qFuzzyCompare(m_reveal + 1, target + 1) && m_revealAnimation->state() != QAbstractAnimation::Running)
        return;
    // Already on its way there; a restart with each refresh would draw the slide out.
    if (m_revealAnimation->state() == QAbstractAnimation::Running && m_revealAnimation->endValue().toReal() == target)
        return;
    m_revealAnimation->stop();
    // Starts from the present value, so a change of mode in mid-slide turns back from there, say
    // from 0.4 to 0, without a jump.
    m_revealAnimation->setStartValue(m_reveal);
    m_revealAnimation->setEndValue(target);
    m_revealAnimation->start();
}

void MachineCardList::setReveal(qreal reveal)
{
    m_reveal = reveal;
    for (MachineCard *card : std::as_const(m_cards))
        card->setReveal(reveal);
}

void MachineCardList::applyEmptyPicture()
{
    const QString name = QString::fromLatin1(Theme::instance()->isDark() ? Assets::kNothingDark : Assets::kNothing);
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap(Assets::path(name));
    if (!pixmap.isNull()) {
        // Scaled in device pixels and then marked with the ratio, so the picture keeps its size on
        // a high-density screen and stays sharp.
        pixmap = pixmap.scaledToWidth(qRound(kEmptyPictureWidth * ratio), Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
    }
    m_empty->setPixmap(pixmap);
}

void MachineCardList::pullToReload()
{
    // Cleared so that the next reload by wheel needs a full overscroll again.
    m_wheelOverscroll = 0;
    m_viewModel->reloadCards();
    m_scroll->verticalScrollBar()->setValue(0);
    m_atEnd = false;
}

void MachineCardList::settleLayout()
{
    // Cards added a moment ago: lay them out now so the scroll range is the real one.
    m_column->activate();
    QEvent request(QEvent::LayoutRequest);
    // Sent rather than posted: the scroll area updates its bars before this returns, and
    // scrollToEnd() can read the new maximum.
    QCoreApplication::sendEvent(m_scroll, &request);
}

void MachineCardList::scrollToEnd()
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    settleLayout();
    bar->setValue(bar->maximum());
    // Called directly, since setValue() doesn't emit actionTriggered.
    checkEnd();
}

void MachineCardList::checkEnd()
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    // With a maximum of 1000 the end begins at 996. A maximum of 0 means that everything fits, and
    // nothing more is loaded.
    const bool atEnd = bar->maximum() > 0 && bar->value() >= bar->maximum() - kEndSlack;
    if (!atEnd) {
        m_atEnd = false;
        return;
    }
    // One load per arrival: the flag holds until the view leaves the end, the range grows or the
    // list is reloaded.
    if (m_atEnd || isEmptyShown())
        return;
    // Set before loading: if cards arrive during the call, the range handler clears the flag, and
    // setting it afterwards would undo that.
    m_atEnd = true;
    m_viewModel->loadMoreCards();
}

void MachineCardList::watch(QWidget *widget)
{
    widget->installEventFilter(this);
}

bool MachineCardList::eventFilter(QObject *watched, QEvent *event)
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_dragging = true;
            // Decided at the press, so a drag that begins further down and reaches the top is
            // plain scrolling.
            m_dragFromTop = isEmptyShown() || bar->value() == 0;
            m_dragStartY = qRound(mouse->globalPosition().y());
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragging && m_dragFromTop &&
            qRound(static_cast<QMouseEvent *>(event)->globalPosition().y()) - m_dragStartY >= kPullDistance) {
            // Cleared at once, so the same release seen on another watched widget can't queue a
            // second reload.
            m_dragging = false;
            // Later: the release still has to reach the card, which the reload may replace.
            QTimer::singleShot(0, this, &MachineCardList::pullToReload);
            return false;
        }
        m_dragging = false;
        break;
    case QEvent::Wheel: {
        // An unhandled wheel event travels from the card up to the viewport; counting it only
        // there keeps one turn from being added several times.
        if (watched != m_scroll->viewport() && watched != m_empty)
            break;
        const int dy = static_cast<QWheelEvent *>(event)->angleDelta().y();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // The sum starts over after a pause, on a turn down or sideways, or while the list is not
        // at its top.
        if (now - m_lastWheelAt > kWheelPauseMs || dy <= 0 || (!isEmptyShown() && bar->value() > 0))
            m_wheelOverscroll = 0;
        m_lastWheelAt = now;
        // Turns add up, usually 120 each, until they reach kWheelOverscroll, so one stray notch at
        // the top adds only its own share.
        if (dy > 0 && (isEmptyShown() || bar->value() == 0)) {
            m_wheelOverscroll += dy;
            if (m_wheelOverscroll >= kWheelOverscroll)
                pullToReload();
        }
        break;
    }
    default:
        break;
    }
    // Events are watched, not consumed, so cards and scroll area still get them.
    return QWidget::eventFilter(watched, event);
}
