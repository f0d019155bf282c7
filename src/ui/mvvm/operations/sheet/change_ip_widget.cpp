/*
 * Lays out the body of the change IP sheet and keeps it in step with the operation. Presses go out
 * to the operation, and its state comes back through rebuild(), which updates just the parts named
 * by the view identifiers. The widget keeps no copy of the listening or saving state: each update
 * reads it again from the operation and its LED watch. Separately, resize events choose between
 * the side-by-side and the stacked arrangement.
 */
#include "mvvm/operations/sheet/change_ip_widget.h"

#include "engine/led_watch.h"
#include "i18n/tr.h"
#include "mvvm/operations/change_ip_operation.h"
#include "mvvm/operations/sheet/change_ip_grid.h"
#include "mvvm/operations/sheet/change_ip_inputs.h"
#include "mvvm/operations/sheet/change_ip_spinner.h"
#include "widget/text_widget.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kButtonMinWidth = 120;
constexpr int kButtonHeight = 40;

} // namespace

ChangeIpWidget::ChangeIpWidget(ChangeIpOperation *operation, QWidget *parent)
    : QWidget(parent), m_operation(operation)
{
    setObjectName(ChangeIpOperation::kSheet);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_description = new TextWidget;
    m_description->setTextKey(QStringLiteral("更换IP描述"));
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(m_description);
    column->addSpacing(kGap);

    m_row = new QBoxLayout(QBoxLayout::LeftToRight);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(kGap);
    m_inputs = new ChangeIpInputs(operation->form());
    m_row->addWidget(m_inputs);
    m_grid = new ChangeIpGrid;
    // The stretch gives the grid the width that the inputs leave over.
    m_row->addWidget(m_grid, 1);
    // A layout has no fixed height of its own, so this holder widget carries it; _placeRow()
    // changes it together with the direction.
    m_rowHolder = new QWidget;
    m_rowHolder->setLayout(m_row);
    m_rowHolder->setFixedHeight(kRowHeight);
    column->addWidget(m_rowHolder);
    column->addSpacing(kGap);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    m_listen = new QPushButton;
    m_listen->setObjectName(ChangeIpOperation::kButtons + QStringLiteral("_listen"));
    m_listen->setCursor(Qt::PointingHandCursor);
    m_listen->setMinimumSize(kButtonMinWidth, kButtonHeight);
    // The spinner becomes a child of the button and is destroyed with it.
    m_spinner = new ChangeIpSpinner(m_listen);
    connect(m_listen, &QPushButton::clicked, this, &ChangeIpWidget::_onListenPressed);
    buttons->addWidget(m_listen);
    buttons->addStretch(1);
    m_save = new QPushButton;
    m_save->setObjectName(ChangeIpOperation::kButtons + QStringLiteral("_save"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setMinimumSize(kButtonMinWidth, kButtonHeight);
    Tr::bindText(m_save, QStringLiteral("保存"));
    connect(m_save, &QPushButton::clicked, operation, &ChangeIpOperation::save);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    // The listen button's text depends on the watch, so it is bound to a function that chooses the
    // text instead of to one fixed key.
    Tr::bind(m_listen, [this] { _rebuildButtons(); });
    rebuild({});
}

void ChangeIpWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At a width of 599 the row stacks; at 600 it stays side by side.
    _placeRow(width() < kStackBelow);
}

void ChangeIpWidget::_placeRow(bool stacked)
{
    const QBoxLayout::Direction direction = stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // Changing the height below can lead to another resize event, so nothing is touched while the
    // direction stays the same. The constructor's direction and height already match the unstacked
    // case.
    if (m_row->direction() == direction)
        return;
    m_row->setDirection(direction);
    // Stacked, the holder needs room for both parts: inputs with a hint of 260 give 260 + 10 + 240
    // = 510.
    m_rowHolder->setFixedHeight(stacked ? m_inputs->sizeHint().height() + kGap + kStackedGridHeight : kRowHeight);
}

void ChangeIpWidget::rebuild(const QStringList &viewIds)
{
    const LedWatch *watch = m_operation->ledWatch();
    if (!watch)
        return;
    if (ViewController::concerns(viewIds, ChangeIpOperation::kInputs))
        m_inputs->setReadOnly(watch->isListening());
    if (ViewController::concerns(viewIds, ChangeIpOperation::kGrid))
        m_grid->setRows(watch->changeIpList());
    if (ViewController::concerns(viewIds, ChangeIpOperation::kButtons))
        _rebuildButtons();
}

void ChangeIpWidget::_rebuildButtons()
{
    const LedWatch *watch = m_operation->ledWatch();
    if (!watch)
        return;
    const bool listening = watch->isListening();
    const bool saving = m_operation->isSaving();
    // Ordering needs at least two miners: a single one takes the segment's address as it is.
    m_listen->setVisible(watch->changeIpList().size() >= 2);
    m_listen->setText(Tr::t(listening ? QStringLiteral("停止") : QStringLiteral("开始监听")));
    // Saving locks both buttons, while the text and the circle go on following the watch alone.
    m_listen->setEnabled(!saving);
    m_spinner->setSpinning(listening);
    m_save->setEnabled(!saving);
}

void ChangeIpWidget::_onListenPressed()
{
    // The watch's state at the moment of the press decides, not the button's text. Without a watch
    // the press counts as a start.
    const LedWatch *watch = m_operation->ledWatch();
    if (watch && watch->isListening())
        m_operation->listenStop();
    else
        m_operation->listenStart();
}
