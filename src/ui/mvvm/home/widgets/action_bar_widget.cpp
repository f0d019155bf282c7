/*
 * Fills a sideways-scrolling row with the action buttons of HiConstant::buttonListTxt() and passes
 * a press on as actionPressed with the entry's code and label key. The codes are stored in the
 * order in which the buttons are built, which is how codeOf() finds a button's code by its
 * position. Colours come from the current theme and are applied again when it changes.
 */
#include "mvvm/home/widgets/action_bar_widget.h"

#include "style/app_theme.h"
#include "style/theme.h"
#include "utils/hi_constant.h"
#include "widget/segmented_buttons_widget.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QWheelEvent>

ActionBarWidget::ActionBarWidget(QWidget *parent) : QScrollArea(parent)
{
    QList<SegmentedButtonsWidget::Item> items;
    QHash<QString, QString> labels;
    for (const KeyValueModel &entry : HiConstant::buttonListTxt()) {
        items.append({entry.key, entry.value.toString()});
        labels.insert(entry.key, entry.value.toString());
        m_codes.append(entry.key);
    }
    m_buttons = new SegmentedButtonsWidget(items);
    // labels is captured by value because the local hash is gone once the constructor returns.
    connect(m_buttons, &SegmentedButtonsWidget::pressed, this,
            [this, labels](const QString &code) { emit actionPressed(code, labels.value(code)); });

    auto *row = new QWidget;
    row->setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, kMargin, 10, kMargin);
    layout->addWidget(m_buttons);
    layout->addStretch(1);

    setObjectName(QStringLiteral("homeActionBar"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    setWidget(row);
    // Repeated because QScrollArea::setWidget() turns the widget's background filling on.
    row->setAutoFillBackground(false);
    // Room for the buttons and for the sideways scroll bar under them.
    setFixedHeight(SegmentedButtonsWidget::kHeight + 2 * kMargin + kScrollBarRoom);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(Theme::instance(), &Theme::changed, this, &ActionBarWidget::restyle);
    restyle();
}

void ActionBarWidget::restyle()
{
    // A bottom tool panel set off from the cards scrolling behind it.
    const AppColorScheme &s = Theme::instance()->scheme();
    // The rule names the object, so the buttons inside don't take on its background and border; it
    // matches only while the object name stays homeActionBar.
    setStyleSheet(QStringLiteral("#homeActionBar { background-color: %1; border-top: 1px solid %2; }")
                      .arg(AppTheme::css(s.surface), AppTheme::css(AppTheme::withAlpha(s.outline, 0.35))));
}

QList<QAbstractButton *> ActionBarWidget::buttons() const
{
    return m_buttons->buttons();
}

QString ActionBarWidget::codeOf(QAbstractButton *button) const
{
    // A button that isn't in the row gives index -1 and an empty code.
    const qsizetype index = buttons().indexOf(button);
    return index < 0 ? QString() : m_codes.value(index);
}

void ActionBarWidget::wheelEvent(QWheelEvent *event)
{
    // A mouse has only the vertical wheel: it moves the row sideways.
    const QPoint delta = event->angleDelta();
    // The larger axis wins, the vertical one on a tie. A usual notch of 120 moves the row 60
    // pixels, to the left when the wheel turns up; the bar clamps the value at its ends.
    const int step = qAbs(delta.x()) > qAbs(delta.y()) ? delta.x() : delta.y();
    QScrollBar *bar = horizontalScrollBar();
    bar->setValue(bar->value() - step / 2);
    event->accept();
}
