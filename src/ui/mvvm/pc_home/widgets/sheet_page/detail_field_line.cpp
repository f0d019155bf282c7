/*
 * Lays out one field as label, value and raw key in a grid, and moves the key according to the
 * available width. _arrange is the one place that decides the two layouts; the constructor calls
 * it once for the wide form, and resizeEvent calls it again whenever the width crosses
 * kNarrowWidth.
 */
#include "mvvm/pc_home/widgets/sheet_page/detail_field_line.h"

#include "mvvm/pc_home/widgets/sheet_page/machine_field_catalog.h"
#include "widget/text_widget.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QResizeEvent>

DetailFieldLine::DetailFieldLine(const QString &key, QWidget *parent) : QWidget(parent), m_key(key)
{
    setObjectName(QStringLiteral("detail_field_line"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 4, 0, 4);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(0);

    m_label = new TextWidget(QString(), this);
    m_label->setMaxLines(2);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_value = new TextWidget(QString(), this);
    m_value->setSoftWrap(false);
    m_value->setMaxLines(1);
    m_value->setOverflow(TextWidget::Overflow::Ellipsis);
    m_value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Ignored lets the value shrink below its text's width, so a long value is cut instead of
    // widening the whole list.
    m_value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_value->setCursor(Qt::PointingHandCursor);

    m_rawKey = new TextWidget(key, this);
    m_rawKey->setObjectName(QStringLiteral("detail_field_key"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(kKeyPixelSize);
    m_rawKey->setTextFont(mono);
    m_rawKey->setSoftWrap(false);
    m_rawKey->setMaxLines(1);
    m_rawKey->setOverflow(TextWidget::Overflow::Ellipsis);
    m_rawKey->setFixedWidth(kKeyWidth);

    m_grid->addWidget(m_label, 0, 0, Qt::AlignTop);
    m_grid->addWidget(m_value, 0, 1, Qt::AlignTop);
    // An empty value takes no room: the value's column keeps the rest of the line all the same.
    m_grid->setColumnStretch(1, 1);
    // Also places the key in the grid for the first time, so the line is complete before any
    // resize arrives.
    _arrange(false);
    retranslate();
}

void DetailFieldLine::_arrange(bool narrow)
{
    m_narrow = narrow;
    // Takes the key out of its old cell only; it stays a child of this line. On the first call it
    // is in no cell yet and nothing happens.
    m_grid->removeWidget(m_rawKey);
    m_label->setFixedWidth(narrow ? kNarrowLabelWidth : kLabelWidth);
    m_rawKey->setFixedWidth(narrow ? kNarrowLabelWidth : kKeyWidth);
    if (narrow) {
        m_rawKey->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_grid->addWidget(m_rawKey, 1, 0, Qt::AlignTop);
    } else {
        m_rawKey->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->addWidget(m_rawKey, 0, 2, Qt::AlignTop);
    }
}

void DetailFieldLine::resizeEvent(QResizeEvent *event)
{
    // At 520 pixels the line is still wide: 200 for the label, 130 for the key and two gaps of 12
    // leave the value 166. At 519 the key drops below, and 130 plus one gap leave it 377.
    const bool narrow = event->size().width() < kNarrowWidth;
    if (narrow != m_narrow)
        _arrange(narrow);
    QWidget::resizeEvent(event);
}

void DetailFieldLine::retranslate()
{
    m_label->setText(MachineFieldCatalog::label(m_key));
}

void DetailFieldLine::setValueText(const QString &text)
{
    m_value->setText(text);
}

void DetailFieldLine::setColors(const QColor &label, const QColor &value, const QColor &rawKey)
{
    m_label->setColor(label);
    m_value->setColor(value);
    m_rawKey->setColor(rawKey);
}
