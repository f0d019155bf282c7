/*
 * Paints one miner's record as a card and turns mouse input into signals that carry its id or IP
 * address. setRecord() caches the texts, and paintEvent() draws them to the right of the space
 * that the reveal value opens for the check box. A press starts the long-press timer; a drag, an
 * opened menu or the release stops it, and m_pressHandled keeps a drag or a menu from also
 * counting as a tap. The card doesn't decide on selection: it asks through checkRequested and is
 * told the result through setChecked().
 */
#include "mvvm/home/widgets/machine_card.h"

#include "i18n/tr.h"
#include "mvvm/home/home_view_model.h"
#include "style/app_theme.h"
#include "style/icons.h"
#include "style/theme.h"
#include "utils/hi_constant.h"
#include "widget/check_box_widget.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

// The header, a gap of 8 and three lines take 48 + 8 + 3 * 26 = 134 of the card's 146 pixels.
// Change these together with kHeight, or the last line is cut off.
constexpr int kHeaderHeight = 48;
constexpr int kLineHeight = 26;
constexpr int kMoveTolerance = 10;

QString line(const QString &labelKey, const QString &value)
{
    return Tr::t(labelKey) + QStringLiteral(": ") + value;
}

} // namespace

MachineCard::MachineCard(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);

    m_check = new CheckBoxWidget(false, {}, this);
    m_check->setVisible(false);
    connect(m_check, &CheckBoxWidget::changed, this, [this](bool requested) { emit checkRequested(m_id, requested); });

    m_longPress = new QTimer(this);
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(kLongPressMs);
    connect(m_longPress, &QTimer::timeout, this, [this] {
        // Set before the menu opens, so that the release ending this press is not taken as a tap.
        m_pressHandled = true;
        openMenu(mapToGlobal(m_pressPos));
    });
    connect(Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

// Cards are reused for other records, so each cached text is replaced here. A record without an id
// gets -1, one without an address an empty string.
void MachineCard::setRecord(const MachineLogModel &record)
{
    m_id = record.id.value_or(-1);
    m_ip = record.ip.value_or(QString());
    m_hashrate = HomeViewModel::hashrateText(record);
    m_temperature = HomeViewModel::temperatureText(record);
    m_fan = HomeViewModel::fanText(record);
    update();
}

QString MachineCard::hashrateLine() const
{
    return line(QStringLiteral("当前算力"), m_hashrate + QStringLiteral(" GH/s"));
}

QString MachineCard::temperatureLine() const
{
    return line(QStringLiteral("当前温度"), m_temperature + HomeViewModel::temperatureUnit());
}

QString MachineCard::fanLine() const
{
    return line(QStringLiteral("当前转速"), m_fan);
}

void MachineCard::setChecked(bool checked)
{
    m_check->setValue(checked);
}

bool MachineCard::isChecked() const
{
    return m_check->value();
}

void MachineCard::setReveal(qreal reveal)
{
    // qFuzzyCompare() is of no use when one value is 0, so both are shifted by 1.
    if (qFuzzyCompare(m_reveal + 1, reveal + 1))
        return;
    m_reveal = reveal;
    placeCheckBox();
    update();
}

int MachineCard::contentLeft() const
{
    // The left edge of the texts: 16 without the check box, 36 halfway through the slide, 56 with
    // the box fully in. The same edge bounds the strip that toggles the box.
    return kPadding + qRound(kCheckStrip * m_reveal);
}

void MachineCard::placeCheckBox()
{
    // The box slides in from beyond the card's left edge; the card clips what is outside.
    const int in = kPadding + (kCheckStrip - CheckBoxWidget::kSize) / 2 - 4;
    const int out = -CheckBoxWidget::kSize;
    // Runs from out at reveal 0 to in at reveal 1. The card's height counts too, which is why a
    // resize places the box again.
    m_check->move(out + qRound((in - out) * m_reveal), (height() - CheckBoxWidget::kSize) / 2);
    // Hidden at 0, so in normal mode the box takes no clicks and the release handler skips it.
    m_check->setVisible(m_reveal > 0);
}

void MachineCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCheckBox();
}

QMenu *MachineCard::openMenu(const QPoint &globalPos)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("homeCardMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Finger-sized entries: the menu also opens by a long press on a touch screen.
    menu->setStyleSheet(QStringLiteral("QMenu::item { padding: 11px 24px; }"));
    // Copied now: a reload may give this card another record while the menu is open, and the
    // chosen action must still go to the miner it was opened for.
    const QString ip = m_ip;
    for (const KeyValueModel &entry : HiConstant::buttonListTxt()) {
        const QString code = entry.key;
        const QString labelKey = entry.value.toString();
        QAction *action = menu->addAction(Tr::t(labelKey));
        action->setData(code);
        connect(action, &QAction::triggered, this, [this, code, labelKey, ip] { emit menuChosen(code, labelKey, ip); });
    }
    // popup() returns at once, so the caller gets the menu while it is still open.
    menu->popup(globalPos);
    return menu;
}

void MachineCard::paintEvent(QPaintEvent *)
{
    const AppColorScheme &s = Theme::instance()->scheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in from the edge, so the 1 pixel outline falls on whole pixels and isn't
    // clipped.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = s.surface;
    if (m_pressed)
        fill = AppTheme::blend(fill, s.onSurface, 0.10);
    else if (underMouse())
        fill = AppTheme::blend(fill, s.onSurface, 0.04);
    // A checked card gets a stronger outline, but only while the check boxes are showing.
    p.setPen(QPen(AppTheme::withAlpha(s.outline, isChecked() && m_reveal > 0 ? 0.9 : 0.35), 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, kRadius, kRadius);

    const int left = contentLeft();
    const int right = width() - kPadding;

    // The address and the chevron that says the card opens.
    QFont ipFont = font();
    ipFont.setPixelSize(17);
    ipFont.setWeight(QFont::DemiBold);
    p.setFont(ipFont);
    p.setPen(s.onSurface);
    const int chevron = 20;
    // Leaves room for the chevron and a gap of 8. A card 320 wide without its check box has 304 -
    // 16 - 28 = 260 pixels for the address; a longer one is elided.
    const QRect ipRect(left, 0, right - left - chevron - 8, kHeaderHeight);
    p.drawText(ipRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(ipFont).elidedText(m_ip, Qt::ElideRight, ipRect.width()));
    p.drawPixmap(
        QPointF(right - chevron, (kHeaderHeight - chevron) / 2.0),
        Icons::pixmap(QString::fromLatin1(Icons::kChevronRight), chevron, s.onSurfaceVariant, devicePixelRatioF()));

    p.setPen(QPen(AppTheme::withAlpha(s.outline, 0.35), 1));
    p.drawLine(QPointF(left, kHeaderHeight + 0.5), QPointF(right, kHeaderHeight + 0.5));

    QFont textFont = font();
    textFont.setPixelSize(14);
    p.setFont(textFont);
    p.setPen(s.onSurfaceVariant);
    const QFontMetrics fm(textFont);
    // The lines start at 56, 82 and 108.
    int y = kHeaderHeight + 8;
    for (const QString &text : {hashrateLine(), temperatureLine(), fanLine()}) {
        const QRect lineRect(left, y, right - left, kLineHeight);
        p.drawText(lineRect, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(text, Qt::ElideRight, lineRect.width()));
        y += kLineHeight;
    }
}

void MachineCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressPos = event->position().toPoint();
    m_pressed = true;
    // Each left press starts afresh; the mark from an earlier drag or menu would otherwise swallow
    // this tap.
    m_pressHandled = false;
    // A press in the check box's strip is for the box (whose own release may never reach
    // the card): no long press from there.
    if (!(m_reveal > 0 && m_pressPos.x() < contentLeft()))
        m_longPress->start();
    update();
    event->accept();
}

void MachineCard::mouseMoveEvent(QMouseEvent *event)
{
    // Horizontal and vertical distance are added: 6 across and 5 down make 11 and count as a drag,
    // 5 and 5 do not.
    if (m_pressed && (event->position().toPoint() - m_pressPos).manhattanLength() > kMoveTolerance) {
        // A drag (the list being pulled) is no tap and no long press.
        m_longPress->stop();
        m_pressHandled = true;
        m_pressed = false;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void MachineCard::mouseReleaseEvent(QMouseEvent *event)
{
    m_longPress->stop();
    // Kept before the reset, since a release counts as a tap only if its press began here and did
    // not become a drag.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    update();
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !wasPressed || m_pressHandled || !rect().contains(at) ||
        (at - m_pressPos).manhattanLength() > kMoveTolerance)
        return;
    if (m_check->isVisible() && m_check->geometry().contains(at))
        return; // the box took the tap itself and passed the release on
    if (m_reveal > 0 && at.x() < contentLeft()) {
        // The strip around the check box toggles it: a finger-sized target for a small box.
        emit checkRequested(m_id, !isChecked());
        return;
    }
    emit tapped(m_id);
}

void MachineCard::contextMenuEvent(QContextMenuEvent *event)
{
    // Without this, a running long press would open a second menu on top of this one.
    m_longPress->stop();
    m_pressHandled = true;
    openMenu(event->globalPos());
    event->accept();
}

void MachineCard::changeEvent(QEvent *event)
{
    // The labels are translated while painting, so a repaint is enough to change the language.
    if (event->type() == QEvent::LanguageChange)
        update();
    QWidget::changeEvent(event);
}
