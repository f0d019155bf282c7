/*
 * Lays out an animated picture above a line of text, centred between two equal stretches, and ties
 * the animation to the page's visibility. The movie is created stopped; showEvent() runs it and
 * hideEvent() pauses it, so a hidden page spends no time on frames.
 */
#include "mvvm/pc_home/widgets/sheet_page/common_command_sheet_page.h"

#include "style/assets.h"
#include "widget/text_widget.h"

#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

namespace {

constexpr int kVerticalPadding = 32;
constexpr int kSidePadding = 24;

} // namespace

CommonCommandSheetPage::CommonCommandSheetPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("common_command_sheet_page"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kSidePadding, kVerticalPadding, kSidePadding, kVerticalPadding);
    layout->setSpacing(0);
    layout->addStretch(1);

    m_picture = new QLabel(this);
    m_picture->setFixedSize(kPictureSize, kPictureSize);
    m_picture->setAlignment(Qt::AlignCenter);
    m_movie = new QMovie(Assets::path(QString::fromLatin1(Assets::kSendCommand)), QByteArray(), this);
    m_movie->setScaledSize(QSize(kPictureSize, kPictureSize));
    // The animation loops, so decoded frames are kept instead of being decoded again.
    m_movie->setCacheMode(QMovie::CacheAll);
    m_picture->setMovie(m_movie);
    // Loads the first frame, so the label has a picture before the movie is started.
    m_movie->jumpToFrame(0);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);

    layout->addSpacing(kGap);

    m_text = new TextWidget(QString(), this);
    QFont font = this->font();
    font.setPointSize(kTextPointSize);
    m_text->setTextFont(font);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setTextKey(QStringLiteral("指令正在执行中"));
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

QString CommonCommandSheetPage::text() const
{
    return m_text->text();
}

QSize CommonCommandSheetPage::sizeHint() const
{
    const QSize content = layout()->sizeHint();
    int height = content.height();
    // While the page is its own window there is no host to measure against, and the height stays
    // uncapped. In a window 600 high the cap is 540.
    if (const QWidget *host = window(); host && host != this)
        height = qMin(height, int(host->height() * kMaxHeightFactor));
    // As narrow as the content allows within the dialog's range.
    return {qBound(kMinWidth, content.width(), kMaxWidth), height};
}

void CommonCommandSheetPage::showEvent(QShowEvent *event)
{
    // On a paused movie start() resumes at the frame where hideEvent() stopped it.
    m_movie->start();
    QWidget::showEvent(event);
}

void CommonCommandSheetPage::hideEvent(QHideEvent *event)
{
    m_movie->setPaused(true);
    QWidget::hideEvent(event);
}
