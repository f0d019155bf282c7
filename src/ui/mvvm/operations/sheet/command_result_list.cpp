/*
 * Renders a list of address and reply pairs into a read-only text document and keeps the widget
 * exactly as tall as that document. New entries, a theme change or a font change lead to
 * _render(), which rewrites the whole text. _fitHeight() follows each rendering and each change of
 * the document's size, such as rewrapping at a new width.
 */
#include "mvvm/operations/sheet/command_result_list.h"

#include "style/theme.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

CommandResultList::CommandResultList(QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("send_command_results"));
    setReadOnly(true);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    // Selectable only: no link is ever followed or even recognised.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Long replies without spaces break inside a word, as there is no horizontal scroll bar to
    // reach the rest.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("QTextEdit#send_command_results { background: transparent; border: none; "
                                 "padding: 0; margin: 0; }"));
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &CommandResultList::_fitHeight);
    connect(Theme::instance(), &Theme::changed, this, &CommandResultList::_render);
    _render();
}

void CommandResultList::setEntries(const QList<Entry> &entries)
{
    if (entries == m_entries)
        return;
    m_entries = entries;
    _render();
}

void CommandResultList::_render()
{
    const QColor colour = Theme::instance()->scheme().tertiary;
    // Both formats carry a font derived from the widget's own, fixed at the time of rendering;
    // this is why changeEvent() has to render again.
    QFont ipFont = font();
    ipFont.setPixelSize(kIpPixelSize);
    ipFont.setWeight(QFont::Medium);
    QTextCharFormat ipFormat;
    ipFormat.setFont(ipFont);
    ipFormat.setForeground(colour);
    QTextCharFormat valueFormat;
    valueFormat.setFont(font());
    valueFormat.setForeground(colour);
    QTextBlockFormat spaced;
    spaced.setTopMargin(kEntrySpacing);

    document()->clear();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        // A cleared document still has one empty block, which the first entry uses; only later
        // entries open a block with the top margin.
        if (i > 0)
            cursor.insertBlock(spaced);
        // insertText() takes characters as they are: "<b>" stays three characters.
        cursor.insertText(m_entries.at(i).first, ipFormat);
        // The fresh block format drops the margin, which the new block would otherwise inherit, so
        // the reply sits close under its IP.
        cursor.insertBlock(QTextBlockFormat(), valueFormat);
        cursor.insertText(m_entries.at(i).second, valueFormat);
    }
    cursor.endEditBlock();
    _fitHeight();
}

void CommandResultList::_fitHeight()
{
    // An empty document still measures one line, so no entries is set to 0 explicitly. Other
    // heights round up, 40.2 to 41, to keep the last line from being cut.
    const int text = m_entries.isEmpty() ? 0 : int(std::ceil(document()->size().height()));
    const QMargins margins = contentsMargins();
    setFixedHeight(text + margins.top() + margins.bottom());
}

void CommandResultList::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        _render();
    QTextEdit::changeEvent(event);
}
