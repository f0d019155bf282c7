/*
 * Keeps one row of widgets per run in a hash keyed by run id. showRun() creates the row on the
 * first call for an id and updates it afterwards; removeRun() takes it away and hides the strip
 * with the last one. Whenever texts change, through progress or a new language, _alignBars()
 * follows, since their widths decide where the bars start. A Stop button only emits
 * stopRequested(); its row stays until removeRun() is called.
 */
#include "widget/run_progress_strip.h"

#include "i18n/tr.h"
#include "widget/scan_progress_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

RunProgressStrip::RunProgressStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("runProgressStrip"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
    hide();
}

void RunProgressStrip::showRun(quint64 runId, const QString &operationKey, int done, int total)
{
    auto line = m_lines.find(runId);
    if (line == m_lines.end()) {
        Line added;
        added.row = new QWidget(this);
        auto *row = new QHBoxLayout(added.row);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        added.text = new QLabel(added.row);
        added.text->setObjectName(QStringLiteral("runProgressText"));
        added.bar = new ScanProgressBar(added.row);
        added.bar->setMinimumWidth(120);
        added.stop = new QPushButton(added.row);
        added.stop->setObjectName(QStringLiteral("runProgressStop"));
        added.stop->setCursor(Qt::PointingHandCursor);
        // Captures the id and not the Line, because a QHash may move its values when it grows.
        connect(added.stop, &QPushButton::clicked, this, [this, runId] { emit stopRequested(runId); });
        row->addWidget(added.text);
        row->addWidget(added.bar, 1, Qt::AlignVCenter);
        row->addWidget(added.stop);
        m_layout->addWidget(added.row);
        line = m_lines.insert(runId, added);
    }
    // Stored so that _retranslate() can rebuild the text in another language without a new
    // progress report.
    line->operationKey = operationKey;
    line->done = done;
    line->total = total;
    line->bar->setProgress(done, total);
    _retranslate(*line);
    _alignBars();
    show();
}

void RunProgressStrip::removeRun(quint64 runId)
{
    const auto line = m_lines.constFind(runId);
    if (line == m_lines.constEnd())
        return;
    // Hidden at once, as deleteLater() frees the row only later from the event loop. The delay
    // also allows this call from within the row's own Stop click.
    line->row->hide();
    line->row->deleteLater();
    m_lines.erase(line);
    _alignBars();
    setVisible(!m_lines.isEmpty());
}

QString RunProgressStrip::lineText(quint64 runId) const
{
    const auto line = m_lines.constFind(runId);
    return line == m_lines.constEnd() ? QString() : line->text->text();
}

QPushButton *RunProgressStrip::stopButton(quint64 runId) const
{
    const auto line = m_lines.constFind(runId);
    return line == m_lines.constEnd() ? nullptr : line->stop;
}

void RunProgressStrip::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        for (Line &line : m_lines)
            _retranslate(line);
        _alignBars();
    }
    QWidget::changeEvent(event);
}

void RunProgressStrip::_alignBars()
{
    // The texts as wide as the widest, so that the bars start one under the other.
    int width = 0;
    // Worked out anew from the rows still listed: texts of 60, 75 and 70 pixels all get 75, and
    // once the widest is removed the others get 70.
    for (const Line &line : std::as_const(m_lines))
        width = std::max(width, line.text->sizeHint().width());
    for (const Line &line : std::as_const(m_lines))
        line.text->setMinimumWidth(width);
}

void RunProgressStrip::_retranslate(Line &line)
{
    QString text = Tr::t(QStringLiteral("批量运行进度"), {{QStringLiteral("done"), QString::number(line.done)},
                                                          {QStringLiteral("total"), QString::number(line.total)}});
    if (!line.operationKey.isEmpty())
        text = Tr::t(line.operationKey) + QStringLiteral(": ") + text;
    line.text->setText(text);
    line.stop->setText(Tr::t(QStringLiteral("停止")));
}
