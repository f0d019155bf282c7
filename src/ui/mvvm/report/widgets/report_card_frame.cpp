/*
 * Sizes and centres a report card inside the space it is given and switches between the card and
 * the empty state. setGroups() decides which of the two is visible, and place() computes the
 * geometry from the frame's size and, in wide mode, from the card's preferred height. Resizes and
 * language changes run place() again.
 */
#include "mvvm/report/widgets/report_card_frame.h"

#include "mvvm/report/widgets/report_empty_state.h"

#include <QEvent>

ReportCardFrame::ReportCardFrame(ReportCard::Mode mode, QWidget *parent) : QWidget(parent)
{
    m_card = new ReportCard(mode, this);
    // Hidden until setGroups() brings groups; the wide frame therefore starts out with the empty
    // state.
    m_card->hide();
    if (mode == ReportCard::Mode::Wide)
        m_empty = new ReportEmptyState(this);
}

void ReportCardFrame::setGroups(const QList<HomeViewModel::ReportGroup> &groups)
{
    m_hasData = !groups.isEmpty();
    m_card->setVisible(m_hasData);
    if (m_empty)
        m_empty->setVisible(!m_hasData);
    // Empty groups are not passed on, so the hidden card keeps its earlier ones. The call has to
    // precede place(), since the preferred height depends on the new legend.
    if (m_hasData)
        m_card->setGroups(groups);
    place();
}

void ReportCardFrame::changeEvent(QEvent *event)
{
    // Texts of another length: the wide card's height and the places inside it change.
    if (event->type() == QEvent::LanguageChange) {
        place();
        // Needed besides place(): if the card's geometry comes out the same it gets no resize
        // event, yet its texts have new sizes.
        m_card->relayout();
    }
    QWidget::changeEvent(event);
}

void ReportCardFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void ReportCardFrame::place()
{
    if (m_empty)
        m_empty->setGeometry(rect());
    if (m_card->mode() == ReportCard::Mode::Compact) {
        int w = width() - 2 * kCompactMargin;
        int h = qRound(w / ReportCard::kAspectRatio);
        // Too high for the frame, so the height leads instead. A frame of 400 x 300 first gives
        // 384 x 320; only 284 fit, and the width becomes 341.
        if (h > height() - 2 * kCompactMargin) {
            h = height() - 2 * kCompactMargin;
            w = qRound(h * ReportCard::kAspectRatio);
        }
        m_card->setGeometry((width() - w) / 2, kCompactMargin, std::max(0, w), std::max(0, h));
        return;
    }
    const int w = std::max(0, std::min(width() - 2 * kWideMargin, kMaxWideWidth));
    // Capped at the frame's height; the card then fits its chart into what it gets.
    const int h = std::max(0, std::min(m_card->preferredHeight(w), height() - 2 * kWideMargin));
    m_card->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}
