/*
 * Stacks a title over a rounded panel holding the given body, and hands both their theme colours
 * once at construction and again on each Theme::changed.
 */
#include "widget/desktop_page_frame.h"

#include "extensions/decorated_box.h"
#include "style/app_colors.h"
#include "style/theme.h"
#include "widget/text_widget.h"

#include <QVBoxLayout>

DesktopPageFrame::DesktopPageFrame(const QString &titleKey, QWidget *body, QWidget *parent) : QWidget(parent)
{
    // Made with its parent: a text widget made empty without one stays hidden.
    m_title = new TextWidget(QString(), this);
    m_title->setTextKey(titleKey);
    m_title->setTextStyle(kTitlePixelSize, QFont::Bold);
    m_title->setSoftWrap(false);

    m_panel = new DecoratedBox(body);
    m_panel->setCorners(DecoratedBox::Corners::all(kPanelRadius));
    m_panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(m_title);
    // The stretch of 1 gives the panel the spare height, so the title keeps to the top.
    layout->addWidget(m_panel, 1);

    connect(Theme::instance(), &Theme::changed, this, &DesktopPageFrame::applyTheme);
    // Has to follow the creation of m_title and m_panel, which it writes to; the signal covers
    // later changes only.
    applyTheme();
}

QString DesktopPageFrame::title() const
{
    return m_title->text();
}

void DesktopPageFrame::applyTheme()
{
    m_panel->setColor(AppColors::settingPageMainBackgroundColor());
    m_title->setColor(Theme::instance()->scheme().onSurface);
}
