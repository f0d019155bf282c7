/*
 * Stacks a description, a button row and a divider, and forwards the button's click as addPressed,
 * so a page need not know the button. The icon is a coloured picture, so it is made anew at each
 * theme change.
 */
#include "mvvm/pc_setting/widgets/setting_page_header.h"

#include "mvvm/pc_setting/widgets/setting_table.h"
#include "style/icons.h"
#include "style/theme.h"
#include "widget/text_widget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

SettingPageHeader::SettingPageHeader(const QString &descriptionKey, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_description = new TextWidget(QString(), this);
    m_description->setTextKey(descriptionKey);
    m_description->setTextStyle(14);
    m_description->setSoftWrap(true);
    m_description->setMaxLines(2);
    m_description->setOverflow(TextWidget::Overflow::Ellipsis);
    column->addWidget(m_description);

    m_row = new QHBoxLayout;
    m_row->setContentsMargins(0, 0, 0, 0);
    m_add = new QPushButton(this);
    m_add->setObjectName(QStringLiteral("settingAddButton"));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setMinimumHeight(36);
    Tr::bindText(m_add, QStringLiteral("新增"));
    connect(m_add, &QPushButton::clicked, this, &SettingPageHeader::addPressed);
    m_row->addWidget(m_add);
    // The stretch takes the free width, which keeps the button at the left and whatever
    // setTrailing() appends at the right edge.
    m_row->addStretch(1);
    column->addLayout(m_row);
    column->addWidget(new SettingDivider(this));

    // Called once by hand, as the signal reports only later changes.
    applyTheme();
    connect(Theme::instance(), &Theme::changed, this, &SettingPageHeader::applyTheme);
}

void SettingPageHeader::setTrailing(QWidget *widget)
{
    // The row belongs to this widget's layout, so adding the widget also makes the header its
    // parent. A second call would put its widget to the right of the first.
    m_row->addWidget(widget);
}

void SettingPageHeader::applyTheme()
{
    m_add->setIcon(Icons::icon(QString::fromLatin1(Icons::kAdd), Theme::instance()->scheme().onSurface, 20));
    m_add->setIconSize(QSize(20, 20));
}
