/*
 * Shows a picture with a line of text under it and keeps both in step with theme and language. The
 * text is held as a bilingual pair, whose current half is pushed into the text widget when the
 * message or the language changes. Theme changes go through applyTheme(), which swaps the picture
 * and recolours the text.
 */
#include "widget/empty_page_frame.h"

#include "style/app_theme.h"
#include "style/assets.h"
#include "style/theme.h"
#include "widget/icon_widget.h"
#include "widget/text_widget.h"

#include <QEvent>
#include <QVBoxLayout>

EmptyPageFrame::EmptyPageFrame(QWidget *parent)
    : QWidget(parent), m_message{QStringLiteral("This page is not available in this version"),
                                 QStringLiteral("此版本暂未提供此页面")}
{
    m_picture =
        new IconWidget(IconWidget::Kind::Bitmap, Assets::path(QString::fromLatin1(Assets::kNothing)), kPictureWidth);
    m_text = new TextWidget(m_message.current());
    m_text->setTextStyle(16);
    m_text->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    // Spare height splits 2 to 3, which puts the content a little above the middle: of 100 pixels,
    // 40 go above and 60 below.
    layout->addStretch(2);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    layout->addStretch(3);

    connect(Theme::instance(), &Theme::changed, this, &EmptyPageFrame::applyTheme);
    applyTheme();
}

void EmptyPageFrame::setMessage(const BilingualText &message)
{
    m_message = message;
    m_text->setText(m_message.current());
}

QString EmptyPageFrame::message() const
{
    return m_text->text();
}

void EmptyPageFrame::changeEvent(QEvent *event)
{
    // The text widget was given a single string, so the pair has to be read again here.
    if (event->type() == QEvent::LanguageChange)
        m_text->setText(m_message.current());
    QWidget::changeEvent(event);
}

void EmptyPageFrame::applyTheme()
{
    const AppColorScheme &s = Theme::instance()->scheme();
    m_picture->setIcon(Assets::path(QString::fromLatin1(s.dark ? Assets::kNothingDark : Assets::kNothing)));
    m_text->setColor(s.onSurfaceVariant);
}
