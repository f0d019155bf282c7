/*
 * Lays out one pool as text lines beside a strip of two buttons, and paints the card's background,
 * strip and border itself. The constructor builds the widgets once from a copied PoolModel; there
 * is no way to change the pool afterwards, so a changed pool needs a new card. Button clicks leave
 * as signals carrying that copy, and the card itself stores or deletes nothing. Colours come from
 * the current theme: applyTheme() renews icons and button styles, then requests a repaint in which
 * paintEvent() reads the scheme again.
 */
#include "mvvm/pc_setting/pool/pool_card.h"

#include "style/icons.h"
#include "style/theme.h"
#include "widget/text_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kRadius = 10;
constexpr int kIconSize = 22;

QToolButton *stripButton(const QString &objectName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(kIconSize, kIconSize));
    // The 40 pixel square belongs with the 20px border radius set in applyTheme(): half the side
    // gives a full circle, so change both together.
    button->setFixedSize(40, 40);
    return button;
}

} // namespace

PoolCard::PoolCard(const PoolModel &pool, QWidget *parent) : QWidget(parent), m_pool(pool)
{
    setObjectName(QStringLiteral("poolCard"));
    setFixedHeight(kHeight);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    m_name = new TextWidget(pool.name.value_or(QString()), content);
    m_name->setObjectName(QStringLiteral("poolName"));
    m_name->setTextStyle(20, QFont::DemiBold);
    m_name->setSoftWrap(false);
    m_name->setMaxLines(1);
    m_name->setOverflow(TextWidget::Overflow::Ellipsis);
    // The name is cut to one line, so the tooltip is where a long one can be read in full.
    m_name->setToolTip(pool.name.value_or(QString()));
    column->addWidget(m_name);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    // The value column takes all the spare width, and the labels keep their natural one.
    grid->setColumnStretch(1, 1);
    addLine(grid, 0, QStringLiteral("Worker: "), pool.worker.value_or(QString()), true);
    addLine(grid, 1, QStringLiteral("Pool 1: "), pool.pool1.value_or(QString()), true);
    addLine(grid, 2, QStringLiteral("Pool 2: "), pool.pool2.value_or(QString()), true);
    addLine(grid, 3, QStringLiteral("Pool 3: "), pool.pool3.value_or(QString()), true);
    // A missing password and an empty one are treated alike and leave the line blank. The line
    // gets no tooltip, which would only repeat the bullets.
    const bool hasPassword = !pool.password.value_or(QString()).isEmpty();
    addLine(grid, 4, QStringLiteral("Password: "), hasPassword ? kPasswordMask : QString(), false);
    column->addLayout(grid);
    column->addStretch(1);
    row->addWidget(content, 1);

    // This widget only holds the buttons and reserves the width. The colour behind it is painted
    // by paintEvent(), which relies on the same kStripWidth and on the strip being the last item
    // of the row.
    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("poolCardStrip"));
    m_strip->setFixedWidth(kStripWidth);
    auto *buttons = new QVBoxLayout(m_strip);
    buttons->setContentsMargins(0, 12, 0, 12);
    buttons->setSpacing(8);
    m_edit = stripButton(QStringLiteral("poolEdit"), m_strip);
    m_delete = stripButton(QStringLiteral("poolDelete"), m_strip);
    // Equal stretches above and below keep the two buttons vertically centred.
    buttons->addStretch(1);
    buttons->addWidget(m_edit, 0, Qt::AlignHCenter);
    buttons->addWidget(m_delete, 0, Qt::AlignHCenter);
    buttons->addStretch(1);
    row->addWidget(m_strip);

    // The signal passes a reference to the card's own copy, so the card has to outlive the
    // handlers. A receiver that removes cards while handling it must delay their deletion.
    connect(m_edit, &QToolButton::clicked, this, [this] { emit editRequested(m_pool); });
    connect(m_delete, &QToolButton::clicked, this, [this] { emit deleteRequested(m_pool); });
    connect(Theme::instance(), &Theme::changed, this, &PoolCard::applyTheme);
    applyTheme();
}

// Adds one label and value pair to the grid and registers the value widget for valueOf().
void PoolCard::addLine(QGridLayout *grid, int row, const QString &label, const QString &value, bool withToolTip)
{
    // The labels are the same in every language: they name the miner's own fields.
    auto *name = new TextWidget(label);
    name->setTextStyle(14);
    name->setSoftWrap(false);
    name->setMaxLines(1);
    auto *shown = new TextWidget(value);
    shown->setTextStyle(14);
    shown->setSoftWrap(false);
    shown->setMaxLines(1);
    shown->setOverflow(TextWidget::Overflow::Ellipsis);
    // Ignoring the width hint keeps a long address from widening the card: the value gets what the
    // column has left and is cut there.
    shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    if (withToolTip)
        shown->setToolTip(value);
    // An empty TextWidget takes no space; keep the line's height so the lines stay put.
    shown->setMinimumHeight(name->sizeHint().height());
    grid->addWidget(name, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(shown, row, 1);
    m_values.append({label, shown});
}

// The label must match exactly, with its colon and trailing space: "Pool 1: " finds a line, "Pool
// 1" returns nullptr.
TextWidget *PoolCard::valueOf(const QString &label) const
{
    for (const auto &[name, widget] : m_values) {
        if (name == label)
            return widget;
    }
    return nullptr;
}

// The colours are fixed into the icons and style sheets when these are made, so each theme change
// has to make them anew.
void PoolCard::applyTheme()
{
    const AppColorScheme &s = Theme::instance()->scheme();
    m_edit->setIcon(Icons::icon(QString::fromLatin1(Icons::kEdit), s.tertiary, kIconSize));
    m_delete->setIcon(Icons::icon(QString::fromLatin1(Icons::kDelete), s.error, kIconSize));
    // Each icon sits on a disc of the card's surface: the strip's colour alone does not
    // set the icons off in every theme (light icons on a light strip in the dark one).
    const QString disc = QStringLiteral("QToolButton { border: none; border-radius: 20px; background: %1; }"
                                        " QToolButton:hover { background: %2; }")
                             .arg(s.surface.name(), s.surfaceVariant.name());
    m_edit->setStyleSheet(disc);
    m_delete->setStyleSheet(disc);
    update();
}

void PoolCard::paintEvent(QPaintEvent *)
{
    const AppColorScheme &s = Theme::instance()->scheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A one pixel pen is centred on its path. Moving the path in by half a pixel keeps the border
    // inside the widget: at a width of 300 it runs from 0.5 to 299.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath card;
    card.addRoundedRect(box, kRadius, kRadius);
    p.fillPath(card, s.surface);

    // The strip follows the card's rounded right corners.
    p.save();
    // Without the clip the rectangular strip would cover the rounded corners. At a width of 300 it
    // fills 244 to 300.
    p.setClipPath(card);
    p.fillRect(QRectF(width() - kStripWidth, 0, kStripWidth, height()), s.primary);
    // The clip has to go before the border is drawn, or the outer half of the line would be cut
    // off.
    p.restore();

    QColor border = s.outline;
    border.setAlphaF(0.35);
    p.setPen(QPen(border, 1));
    p.drawPath(card);
}
