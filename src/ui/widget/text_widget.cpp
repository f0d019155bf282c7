/*
 * Paints plain text itself, with optional wrapping, a line limit and an ellipsis. Each new text,
 * given directly or as a translation key, goes through textUpdated(), which also hides the widget
 * while the text is empty. The height reported to the parent layout and the painting both take
 * their lines from layoutLines() and their font from effectiveFont(), so a change to either
 * affects size and picture together.
 */
#include "widget/text_widget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

TextWidget::TextWidget(const QString &text, QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask for heightForWidth() only when the size policy says so; setSoftWrap() keeps this
    // flag in step with the wrapping.
    policy.setHeightForWidth(m_softWrap);
    setSizePolicy(policy);
    setText(text);
}

void TextWidget::setText(const QString &text)
{
    // Dropping the key makes the text final: a later language change no longer replaces it.
    m_key.reset();
    m_text = text;
    textUpdated();
}

void TextWidget::setTextKey(const QString &key, const Tr::Params &params)
{
    m_key = key;
    m_params = params;
    m_text = Tr::t(key, params);
    textUpdated();
}

void TextWidget::textUpdated()
{
    // The empty text takes no space at all: the widget hides, and shows again with a text.
    if (m_text.isEmpty()) {
        // Remembers that the empty text caused the hiding, so that a new text does not show a
        // widget its owner hid while it had a text.
        m_hiddenForEmpty = true;
        hide();
    } else if (m_hiddenForEmpty && parentWidget()) {
        // Without a parent a show() would open a window: wait for the parent (ParentChange).
        m_hiddenForEmpty = false;
        show();
    }
    updateGeometry();
    update();
}

void TextWidget::setTextFont(const QFont &font)
{
    m_font = font;
    updateGeometry();
    update();
}

void TextWidget::setTextStyle(int pixelSize, QFont::Weight weight)
{
    m_pixelSize = pixelSize;
    m_weight = weight;
    updateGeometry();
    update();
}

void TextWidget::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void TextWidget::setMaxLines(int lines)
{
    // 0 means no limit, and negative values count as 0.
    m_maxLines = qMax(0, lines);
    updateGeometry();
    update();
}

void TextWidget::setSoftWrap(bool wrap)
{
    m_softWrap = wrap;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(wrap);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

void TextWidget::setOverflow(Overflow overflow)
{
    m_overflow = overflow;
    update();
}

void TextWidget::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QFont TextWidget::effectiveFont() const
{
    QFont f = m_font.value_or(font());
    if (m_pixelSize > 0)
        f.setPixelSize(m_pixelSize);
    // Normal stands for "not set" here: a bold font from setTextFont() stays bold after
    // setTextStyle(14, QFont::Normal).
    if (m_weight != QFont::Normal)
        f.setWeight(m_weight);
    return f;
}

// Splits the text at line breaks, then wraps each paragraph to the width. Without soft wrap, or
// with no width yet, a paragraph stays one line however long it is.
TextWidget::Lines TextWidget::layoutLines(int width) const
{
    Lines result;
    const QFont f = effectiveFont();
    const QFontMetrics fm(f);
    const QStringList paragraphs = m_text.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        if (!m_softWrap || width <= 0) {
            result.lines << paragraph;
        } else {
            QTextLayout layout(paragraph, f);
            QTextOption option;
            // Breaks between words where possible, but inside a word that is wider than the line.
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                result.lines << paragraph.mid(line.textStart(), line.textLength());
            }
            layout.endLayout();
            if (paragraph.isEmpty())
                result.lines << QString();
        }
    }
    if (m_maxLines > 0 && result.lines.size() > m_maxLines) {
        // The last shown line carries the rest of the text, to be cut by the overflow.
        QStringList rest = result.lines.mid(m_maxLines - 1);
        result.lines = result.lines.mid(0, m_maxLines - 1);
        result.lines << rest.join(QLatin1Char(' '));
        result.truncated = true;
    }
    return result;
}

QSize TextWidget::sizeHint() const
{
    const QFontMetrics fm(effectiveFont());
    int width = 0;
    const QStringList paragraphs = m_text.split(QLatin1Char('\n'));
    for (const QString &p : paragraphs)
        width = qMax(width, fm.horizontalAdvance(p));
    // Counts paragraphs, not wrapped lines: the hint is the size the text would like with no
    // wrapping, and heightForWidth() gives the height for a narrower width.
    int lines = int(paragraphs.size());
    if (m_maxLines > 0)
        lines = qMin(lines, m_maxLines);
    return QSize(width + 1, lines * fm.height());
}

QSize TextWidget::minimumSizeHint() const
{
    const QFontMetrics fm(effectiveFont());
    // Text that can wrap or be elided may shrink to the width of three ellipses and one line;
    // otherwise the full size is the minimum.
    if (m_softWrap || m_overflow == Overflow::Ellipsis)
        return QSize(qMin(sizeHint().width(), fm.horizontalAdvance(QStringLiteral("…")) * 3), fm.height());
    return sizeHint();
}

int TextWidget::heightForWidth(int width) const
{
    const QFontMetrics fm(effectiveFont());
    return int(layoutLines(width).lines.size()) * fm.height();
}

void TextWidget::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    QPainter painter(this);
    const QFont f = effectiveFont();
    const QFontMetrics fm(f);
    painter.setFont(f);
    painter.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));

    const Lines laid = layoutLines(width());
    const int total = int(laid.lines.size()) * fm.height();
    int y = 0;
    // The lines move as one block: two lines of 15 in a height of 50 start at 10 when centred and
    // at 20 at the bottom. A block taller than the widget starts above it when centred or at the
    // bottom.
    if (m_alignment & Qt::AlignVCenter)
        y = (height() - total) / 2;
    else if (m_alignment & Qt::AlignBottom)
        y = height() - total;
    for (int i = 0; i < laid.lines.size(); ++i) {
        QString line = laid.lines.at(i);
        const bool last = i == laid.lines.size() - 1;
        const bool tooWide = fm.horizontalAdvance(line) > width();
        // elidedText() leaves a line that fits unchanged, so a joined last line gets the ellipsis
        // only when it is too wide.
        if (m_overflow == Overflow::Ellipsis && ((last && laid.truncated) || tooWide))
            line = fm.elidedText(line, Qt::ElideRight, width());
        const QRect lineRect(0, y, width(), fm.height());
        painter.drawText(lineRect, int(m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, line);
        y += fm.height();
    }
}

bool TextWidget::event(QEvent *event)
{
    // Completes what textUpdated() put off: a widget that got its text while it had no parent is
    // shown once it has one.
    if (event->type() == QEvent::ParentChange && parentWidget() && m_hiddenForEmpty && !m_text.isEmpty()) {
        m_hiddenForEmpty = false;
        show();
    }
    return QWidget::event(event);
}

void TextWidget::changeEvent(QEvent *event)
{
    // Only a text set by key is translated again, with the parameters kept from setTextKey();
    // going through textUpdated() also hides or shows it if the translation becomes empty or stops
    // being so.
    if (event->type() == QEvent::LanguageChange && m_key) {
        m_text = Tr::t(*m_key, m_params);
        textUpdated();
    } else if (event->type() == QEvent::FontChange) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}
