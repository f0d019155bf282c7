/*
 * Shows one chip per choosable column and keeps its own copy of the column choice, m_model. A
 * click on a chip changes that copy and emits it whole; setModel() replaces the copy and only
 * moves the chips. The chips are kept by column name, which serves both to relabel them after a
 * language change and to set their checked state. While shown, the page also watches its window's
 * size to limit its own height.
 */
#include "mvvm/pc_home/widgets/sheet_page/custom_columns_sheet_page.h"

#include "mvvm/pc_home/datasource/pc_table_data_source.h"
#include "mvvm/pc_home/widgets/flow_layout.h"
#include "widget/sheet_top_bar.h"
#include "mvvm/pc_home/widgets/toggle_chip.h"

#include <QEvent>
#include <QMetaMethod>
#include <QVBoxLayout>

namespace {

constexpr int kBodySide = 24;
constexpr int kBodyTop = 8;
constexpr int kBodyBottom = 24;

} // namespace

CustomColumnsSheetPage::CustomColumnsSheetPage(const CustomColumnsModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *topBar = new SheetTopBar(QStringLiteral("自定义列"), this);
    connect(topBar, &SheetTopBar::closeRequested, this, &CustomColumnsSheetPage::_requestClose);
    layout->addWidget(topBar);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("custom_columns_dialog"));
    // The chips must exist before _retranslate() and _syncChips() below, since both walk m_chips.
    // They are created without text or state.
    _buildChips(body);
    layout->addWidget(body);
    layout->addStretch(1);

    _retranslate();
    _syncChips();
}

void CustomColumnsSheetPage::_buildChips(QWidget *body)
{
    auto *flow = new FlowLayout(body, kChipSpacing, kChipSpacing);
    flow->setContentsMargins(kBodySide, kBodyTop, kBodySide, kBodyBottom);
    for (const QString &column : CustomColumnsModel::chooserColumns()) {
        auto *chip = new ToggleChip(QString(), body);
        chip->setObjectName(QStringLiteral("chip_") + column);
        // toggled() also fires for setModel(); clicked() only for the operator.
        connect(chip, &QAbstractButton::clicked, this,
                [this, column](bool checked) { _onChipToggled(column, checked); });
        flow->addWidget(chip);
        m_chips.insert(column, chip);
    }
}

void CustomColumnsSheetPage::setModel(const CustomColumnsModel &model)
{
    m_model = model;
    _syncChips();
}

QAbstractButton *CustomColumnsSheetPage::chip(const QString &columnName) const
{
    return m_chips.value(columnName, nullptr);
}

// setChecked() does not emit clicked(), so bringing the chips in line never comes back through
// _onChipToggled() as a new choice.
void CustomColumnsSheetPage::_syncChips()
{
    for (auto it = m_chips.cbegin(); it != m_chips.cend(); ++it)
        it.value()->setChecked(m_model.isColumnShown(it.key()));
}

void CustomColumnsSheetPage::_retranslate()
{
    for (auto it = m_chips.cbegin(); it != m_chips.cend(); ++it)
        it.value()->setText(PcTableDataSource::headerText(PcTableDataSource::columnOf(it.key())));
    // New labels change the chips' widths and so perhaps the number of rows; the parent layout has
    // to ask for the size again.
    updateGeometry();
}

void CustomColumnsSheetPage::_onChipToggled(const QString &columnName, bool checked)
{
    // The copy is changed before the signal, so receivers get the choice with this click in it.
    m_model.setColumnShown(columnName, checked);
    emit customColumnsChanged(m_model);
}

void CustomColumnsSheetPage::_requestClose()
{
    // With a receiver connected the page only reports the press, and closing is up to that
    // receiver.
    if (isSignalConnected(QMetaMethod::fromSignal(&CustomColumnsSheetPage::closeRequested)))
        emit closeRequested();
    else
        SheetTopBar::closeEnclosingSheet(this);
}

QSize CustomColumnsSheetPage::sizeHint() const
{
    // The chips wrap, so the height depends on the width; it is taken at the full 560.
    return {kMaxWidth, layout()->totalHeightForWidth(kMaxWidth)};
}

// The sheet asks the layout for the height at its width; the maximum height caps that
// answer, so it follows the window's height.
void CustomColumnsSheetPage::_limitHeight()
{
    // A window 800 high allows 720. The minimum height wins in a very low window, so the maximum
    // never falls below it.
    if (QWidget *host = window(); host && host != this)
        setMaximumHeight(qMax(minimumHeight(), int(host->height() * kMaxHeightFactor)));
}

void CustomColumnsSheetPage::showEvent(QShowEvent *event)
{
    // Watch the window ahead of the sheet that places the panel (filters installed later
    // run first), so the new limit is there when it asks.
    if (QWidget *host = window(); host != this && host != m_watchedWindow) {
        // The page may be shown again in another window; the old one must stop reporting to it.
        // The QPointer is null if that window is already gone.
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = host;
        host->installEventFilter(this);
    }
    // Needed at each show, as the window may have been resized before the filter was installed.
    _limitHeight();
    QWidget::showEvent(event);
}

bool CustomColumnsSheetPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only observes the resize; the window still handles it.
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        _limitHeight();
    return QWidget::eventFilter(watched, event);
}

void CustomColumnsSheetPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
    QWidget::changeEvent(event);
}
