/*
 * Paints a flat bar filled to the fraction set by setProgress(). The colour is read from the theme
 * at each paint, so a theme change needs just a repaint.
 */
#include "widget/scan_progress_bar.h"

#include "style/theme.h"

#include <QPainter>

ScanProgressBar::ScanProgressBar(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void ScanProgressBar::setProgress(int done, int total)
{
    const double value = (done > 0 && total > 0) ? qBound(0.0, double(done) / double(total), 1.0) : 0.0;
    // qFuzzyCompare() does not work against 0, hence the shift by 1. Equal fractions such as 1 / 2
    // and 5 / 10 skip the repaint.
    if (qFuzzyCompare(value + 1.0, m_value + 1.0))
        return;
    m_value = value;
    update();
}

void ScanProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor colour = Theme::instance()->scheme().tertiary;
    QColor track = colour;
    track.setAlphaF(0.24);
    painter.fillRect(rect(), track);
    QRect filled = rect();
    filled.setWidth(qRound(width() * m_value));
    painter.fillRect(filled, colour);
}
