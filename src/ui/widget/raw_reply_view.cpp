/*
 * Sets up a plain text box for long unbroken text; behaviour beyond these settings is
 * QPlainTextEdit's own.
 */
#include "widget/raw_reply_view.h"

RawReplyView::RawReplyView(int pixelSize, QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("machine_detail_raw_reply"));
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Breaks inside a word when no boundary fits, since no horizontal scroll bar would reveal the
    // rest.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont textFont = font();
    textFont.setPixelSize(pixelSize);
    setFont(textFont);
}
