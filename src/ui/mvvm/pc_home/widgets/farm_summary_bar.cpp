/*
 * Shows one line of farm figures and a filter chip from the last summary given. setSummary stores
 * the values and the chip's state, then _retranslate writes the texts and ends in _fit, which
 * hides the figures that lack room. Language and theme changes take the same path from the stored
 * values, and a resize needs only _fit. Labels are found by their Figure value, so the enum, the
 * label list and the caption table must keep one order.
 */
#include "mvvm/pc_home/widgets/farm_summary_bar.h"

#include "i18n/tr.h"
#include "mvvm/pc_home/widgets/toggle_chip.h"
#include "style/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

#include <cmath>

namespace {

const QString kNone = QStringLiteral("—");

// The caption in a quieter colour, the value in bold; the texts are escaped (they are ours,
// but a translation may hold "<").
QString figureHtml(const QString &caption, const QString &value, const QColor &captionColor)
{
    // All three values go in with one arg call, so a "%1" inside a translated caption is left as
    // text and not filled in.
    return QStringLiteral("<span style=\"color:%1\">%2</span>&nbsp;&nbsp;<b>%3</b>")
        .arg(captionColor.name(), caption.toHtmlEscaped(), value.toHtmlEscaped());
}

} // namespace

FarmSummaryBar::FarmSummaryBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("farmSummaryBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kGap);
    // Created in enum order, which is the index used everywhere; the order on screen is set
    // separately by the addWidget calls below.
    for (int i = 0; i < FigureCount; ++i) {
        auto *label = new QLabel;
        label->setTextFormat(Qt::RichText);
        label->setObjectName(QStringLiteral("farmSummaryFigure%1").arg(i));
        m_labels.append(label);
    }
    m_chip = new ToggleChip;
    m_chip->setObjectName(QStringLiteral("farmSummaryAbnormal"));
    // The bar filters nothing itself: it passes the click on, and the state to show comes in
    // through setSummary.
    connect(m_chip, &ToggleChip::clicked, this, [this](bool checked) { emit abnormalToggled(checked); });

    layout->addWidget(m_labels.at(Miners));
    layout->addWidget(m_chip);
    layout->addWidget(m_labels.at(Total));
    layout->addWidget(m_labels.at(Average));
    layout->addWidget(m_labels.at(Hottest));
    layout->addStretch(1);

    connect(Theme::instance(), &Theme::changed, this, &FarmSummaryBar::_applyTheme);
    // Bound after the labels and the chip are made, since _retranslate writes to each of them.
    Tr::bind(this, [this] { _retranslate(); });
    _retranslate();
}

void FarmSummaryBar::setSummary(const FarmSummary &summary, int shown, bool filtered, bool abnormalOnly,
                                bool fahrenheit)
{
    m_summary = summary;
    m_shown = shown;
    m_filtered = filtered;
    m_fahrenheit = fahrenheit;
    // Set before _retranslate, which picks the chip's tooltip by its checked state.
    m_chip->setChecked(abnormalOnly);
    // Nothing to show with the filter off: the chip only counts. Once on, it always leaves.
    m_chip->setEnabled(abnormalOnly || summary.abnormal > 0);
    _retranslate();
}

QString FarmSummaryBar::thsText(double ths)
{
    if (!std::isfinite(ths))
        return kNone;
    // The English locale is fixed so the grouping does not vary with the language: 5321.44 gives
    // "5,321.4 TH/s".
    return QLocale(QLocale::English).toString(ths, 'f', 1) + QStringLiteral(" TH/s");
}

QString FarmSummaryBar::temperatureText(double celsius, bool fahrenheit)
{
    const double value = fahrenheit ? celsius * 9 / 5 + 32 : celsius;
    // Tested before the rounding below, because converting NaN or infinity to qint64 is undefined.
    if (!std::isfinite(value))
        return kNone;
    // Whole degrees are shown without a decimal, as the miners report them.
    const double rounded = std::round(value * 10) / 10;
    // 52.04 rounds to 52 and shows as "52"; 71.5 °C in Fahrenheit is 160.7 and keeps its decimal.
    const QString number =
        rounded == std::round(rounded) ? QString::number(qint64(rounded)) : QString::number(rounded, 'f', 1);
    return number + (fahrenheit ? QStringLiteral(" °F") : QStringLiteral(" °C"));
}

QString FarmSummaryBar::valueText(Figure figure) const
{
    const bool any = m_summary.miners > 0;
    switch (figure) {
    case Miners:
        return m_filtered ? QStringLiteral("%1 / %2").arg(m_shown).arg(m_summary.miners)
                          : QString::number(m_summary.miners);
    case Total:
        return any ? thsText(m_summary.totalThs) : kNone;
    case Average:
        // Depends on the hashing count, not on the miners: a farm where none hash still shows a
        // total, but a dash here.
        return m_summary.hashing > 0 ? thsText(m_summary.averageThs()) : kNone;
    case Hottest:
        return m_summary.hottestCelsius ? temperatureText(*m_summary.hottestCelsius, m_fahrenheit) : kNone;
    // Not a figure but the number of them; it falls through to the empty text.
    case FigureCount:
        break;
    }
    return {};
}

void FarmSummaryBar::_retranslate()
{
    // These are translation keys in Figure order. Being static is fine across a language change,
    // as the lookup is done on each call.
    static const QString captions[FigureCount] = {QStringLiteral("概况矿机"), QStringLiteral("概况最高温度"),
                                                  QStringLiteral("概况总算力"), QStringLiteral("概况平均算力")};
    const QColor quiet = Theme::instance()->scheme().onSurfaceVariant;
    for (int i = 0; i < FigureCount; ++i) {
        const QString caption = i == Miners && m_filtered ? Tr::t(QStringLiteral("概况显示")) : Tr::t(captions[i]);
        m_labels.at(i)->setText(figureHtml(caption, valueText(Figure(i)), quiet));
    }
    m_labels.at(Average)->setToolTip(Tr::t(QStringLiteral("概况平均算力说明")));
    m_labels.at(Hottest)->setToolTip(Tr::t(QStringLiteral("概况最高温度说明")));
    m_chip->setText(
        Tr::t(QStringLiteral("概况异常"), {{QStringLiteral("count"), QString::number(m_summary.abnormal)}}));
    m_chip->setToolTip(Tr::t(m_chip->isChecked() ? QStringLiteral("概况异常关闭") : QStringLiteral("概况异常说明")));
    m_chip->updateGeometry();
    updateGeometry();
    // New texts have new widths, and a resize may not follow, so the fit is checked here too.
    _fit();
}

void FarmSummaryBar::_applyTheme()
{
    // The caption colour is written into the label's HTML, so a new theme needs the texts built
    // again.
    _retranslate();
}

// Hidden figures are counted as well, so the bar keeps asking for the width that would bring them
// back.
QSize FarmSummaryBar::sizeHint() const
{
    int width = 0;
    for (QWidget *part : {static_cast<QWidget *>(m_labels.at(Miners)), static_cast<QWidget *>(m_chip),
                          static_cast<QWidget *>(m_labels.at(Total)), static_cast<QWidget *>(m_labels.at(Average)),
                          static_cast<QWidget *>(m_labels.at(Hottest))})
        width += part->sizeHint().width() + kGap;
    return {width, ToggleChip::kHeight};
}

// Only the miners and the chip, the two parts _fit never hides; it starts counting from this
// width.
QSize FarmSummaryBar::minimumSizeHint() const
{
    return {m_labels.at(Miners)->sizeHint().width() + kGap + m_chip->sizeHint().width(), ToggleChip::kHeight};
}

void FarmSummaryBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _fit();
}

void FarmSummaryBar::_fit()
{
    // Kept in this order while there is room: the temperature, the total, the average.
    int used = minimumSizeHint().width();
    // The sum keeps growing past a figure that does not fit, so the later ones stay hidden too,
    // even if narrower. With a minimum of 200 and labels of 100, 150 and 120, the sums are 318,
    // 486 and 624: a width of 500 shows the temperature and the total.
    for (Figure figure : {Hottest, Total, Average}) {
        QLabel *label = m_labels.at(figure);
        used += kGap + label->sizeHint().width();
        label->setVisible(used <= width());
    }
}
