#include "mvvm/pc_home/widgets/home_bottom_bar.h"

#include "i18n/tr.h"
#include "mvvm/pc_home/widgets/custom_data_pager.h"
#include "style/theme.h"
#include "widget/text_widget.h"

#include <QHBoxLayout>

HomeBottomBar::HomeBottomBar(QWidget *parent) : QWidget(parent)
{
    m_placeText = new TextWidget;
    m_placeText->setObjectName(QStringLiteral("homeCurrentPlace"));
    m_placeText->setMaxLines(1);
    m_placeText->setOverflow(TextWidget::Overflow::Ellipsis);
    m_placeText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pager = new CustomDataPager;

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 8, 0);
    layout->setSpacing(8);
    layout->addWidget(m_placeText, 1, Qt::AlignVCenter);
    layout->addWidget(m_pager, 2);

    Tr::bind(this, [this] { _retranslate(); });
    connect(Theme::instance(), &Theme::changed, this, &HomeBottomBar::_retranslate);
}

void HomeBottomBar::setPlaceName(const QString &name)
{
    m_placeName = name;
    _retranslate();
}

void HomeBottomBar::setEnabledSegments(const QStringList &segments)
{
    m_segments = segments;
    _retranslate();
}

QString HomeBottomBar::placeToolTip() const
{
    const QString title = Tr::t(QStringLiteral("启用的网段")).toHtmlEscaped();
    QString html = QStringLiteral("<table width=\"%1\" cellspacing=\"0\" cellpadding=\"0\">").arg(kTooltipWidth);
    html += QStringLiteral("<tr><td style=\"color:%1; font-size:%2pt; font-weight:bold;\">%3</td></tr>")
                .arg(Theme::instance()->scheme().tertiary.name())
                .arg(kTooltipTitlePt)
                .arg(title);
    html += QStringLiteral("<tr><td>&nbsp;</td></tr>");
    for (const QString &segment : m_segments)
        html += QStringLiteral("<tr><td style=\"padding-top:%1px;\">%2</td></tr>")
                    .arg(kSegmentGap)
                    .arg(segment.toHtmlEscaped());
    html += QStringLiteral("</table>");
    return html;
}

void HomeBottomBar::_retranslate()
{
    m_placeText->setText(Tr::t(QStringLiteral("当前场地")) + QStringLiteral(": ") + m_placeName);
    m_placeText->setToolTip(placeToolTip());
}
