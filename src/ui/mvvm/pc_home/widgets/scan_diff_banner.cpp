/*
 * Shows the scan summary as a flat button in a row of fixed height and passes its clicks on as
 * pressed(). Only the button is hidden when the summary is empty, never the banner itself, which
 * is what keeps the row's room. The colours are set again at each theme change.
 */
#include "mvvm/pc_home/widgets/scan_diff_banner.h"

#include "i18n/tr.h"
#include "style/theme.h"

#include <QHBoxLayout>
#include <QPushButton>

ScanDiffBanner::ScanDiffBanner(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("scan_diff_banner"));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setFixedHeight(kHeight);
    m_button->setVisible(false);
    Tr::bindToolTip(m_button, QStringLiteral("查看扫描对比"));
    connect(m_button, &QPushButton::clicked, this, &ScanDiffBanner::pressed);
    row->addWidget(m_button);
    row->addStretch(1);
    connect(Theme::instance(), &Theme::changed, this, &ScanDiffBanner::_applyTheme);
    _applyTheme();
}

void ScanDiffBanner::setSummary(const QString &summary)
{
    m_summary = summary;
    // The arrow goes on the button only; summary() returns the text without it. For an empty
    // summary the lone arrow stays unseen because the button is hidden next.
    m_button->setText(summary + QStringLiteral("  ›"));
    m_button->setVisible(!summary.isEmpty());
}

bool ScanDiffBanner::isShown() const
{
    // Asks for the button's own hidden flag, so the answer is right even while the window is not
    // on screen, when isVisible() would be false.
    return !m_button->isHidden();
}

void ScanDiffBanner::_applyTheme()
{
    const AppColorScheme &scheme = Theme::instance()->scheme();
    QColor hover = scheme.tertiaryContainer;
    hover = scheme.dark ? hover.lighter(115) : hover.darker(106);
    m_button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: "
                                           "8px; padding: 0 14px; font-weight: 500; text-align: left; }"
                                           "QPushButton:hover { background: %3; }")
                                .arg(scheme.tertiaryContainer.name(), scheme.onTertiaryContainer.name(), hover.name()));
}
