/*
 * Wraps a one-line bold TextWidget in side margins; the setters and the getter pass straight
 * through to that child, which holds the text.
 */
#include "widget/modal_sheet_title.h"

#include "widget/text_widget.h"

#include <QHBoxLayout>

ModalSheetTitle::ModalSheetTitle(const QString &title, Qt::Alignment alignment, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(kSideSpace, 0, kSideSpace, 0);
    m_text = new TextWidget(title, this);
    m_text->setTextStyle(kPixelSize, QFont::Bold);
    m_text->setMaxLines(1);
    m_text->setSoftWrap(false);
    // Vertical centring is added here and again in setAlignment(), so callers need to pass just
    // the horizontal flag.
    m_text->setAlignment(alignment | Qt::AlignVCenter);
    layout->addWidget(m_text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ModalSheetTitle::setTitle(const QString &title)
{
    m_text->setText(title);
}

void ModalSheetTitle::setTitleKey(const QString &key, const Tr::Params &params)
{
    m_text->setTextKey(key, params);
}

QString ModalSheetTitle::title() const
{
    return m_text->text();
}

void ModalSheetTitle::setAlignment(Qt::Alignment alignment)
{
    m_text->setAlignment(alignment | Qt::AlignVCenter);
}
