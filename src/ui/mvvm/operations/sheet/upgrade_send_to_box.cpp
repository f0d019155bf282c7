#include "mvvm/operations/sheet/upgrade_send_to_box.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

UpgradeSendToBox::UpgradeSendToBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The style's padding and this margin together keep the text 8 logical pixels inside.
    document()->setDocumentMargin(2);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        // Up to three lines all show; the bar comes only for a longer list (it takes
        // width, so the text then stays beyond three lines and the bar stays).
        setVerticalScrollBarPolicy(lineCount() > kMaxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        updateGeometry();
    });
}

int UpgradeSendToBox::lineCount() const
{
    // The plain text layout measures its document in lines.
    return qMax(1, int(document()->documentLayout()->documentSize().height()));
}

QSize UpgradeSendToBox::sizeHint() const
{
    const QMargins frame = contentsMargins();
    const int lines = qMin(lineCount(), kMaxLines);
    const int height =
        lines * fontMetrics().lineSpacing() + 2 * int(document()->documentMargin()) + frame.top() + frame.bottom();
    return {QPlainTextEdit::sizeHint().width(), height};
}

QSize UpgradeSendToBox::minimumSizeHint() const
{
    return {QPlainTextEdit::minimumSizeHint().width(), sizeHint().height()};
}
