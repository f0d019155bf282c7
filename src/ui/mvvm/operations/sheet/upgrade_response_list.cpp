/*
 * Shows one block of two labels per entry and reuses the blocks by position when a new list
 * arrives. setEntries() keeps the raw values beside the blocks, so a change of theme or language
 * can show them again without a new list. The raw value, not the translated text, decides both the
 * wording and the failure colour.
 */
#include "mvvm/operations/sheet/upgrade_response_list.h"

#include "i18n/tr.h"
#include "style/theme.h"
#include "utils/hi_constant.h"
#include "widget/text_widget.h"

#include <QLabel>
#include <QVBoxLayout>

UpgradeResponseList::UpgradeResponseList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("upgrade_response"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_heading = new TextWidget(QString(), this);
    m_heading->setTextStyle(kPixelSize, QFont::Medium);
    column->addWidget(m_heading);
    column->addSpacing(kHeadingGap);
    m_blocksLayout = new QVBoxLayout;
    m_blocksLayout->setContentsMargins(0, 0, 0, 0);
    m_blocksLayout->setSpacing(kBlockGap);
    column->addLayout(m_blocksLayout);
    // Takes the spare height below the blocks, so they stay together at the top.
    column->addStretch(1);

    connect(Theme::instance(), &Theme::changed, this, &UpgradeResponseList::_applyColors);
    Tr::bind(this, [this] { _retranslate(); });
}

// The two markers serve as translation keys themselves. The match is on the whole value, so a
// longer reply that only contains a marker is shown unchanged.
QString UpgradeResponseList::shownValue(const QString &value)
{
    if (value == HiConstant::resultNoResponse() || value == HiConstant::resultFailed())
        return Tr::t(value);
    return value;
}

// Adds or removes blocks at the end until the counts agree, then rewrites each by index. Going
// from 5 entries to 3 deletes the blocks at 4 and 3 and reuses the first three; an empty list
// removes them all.
void UpgradeResponseList::setEntries(const QList<KeyValueModel> &entries)
{
    m_entries = entries;
    while (m_blocks.size() < entries.size())
        m_blocks.append(_makeBlock());
    while (m_blocks.size() > entries.size()) {
        Block block = m_blocks.takeLast();
        m_blocksLayout->removeWidget(block.widget);
        // Block only holds pointers, so the widget is deleted by hand; its two labels are its
        // children and go with it.
        delete block.widget;
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        m_blocks[i].ip->setText(entries.at(i).key);
        _showValue(m_blocks[i].value, entries.at(i).value.toString());
    }
}

// Expects the raw value, before translation. The first two markers must match the whole value,
// while REPLY_FAILED may stand anywhere in a reply.
bool UpgradeResponseList::isFailure(const QString &value)
{
    // The worker's own rule: a refused last chunk answers with "failed" and is not rebooted.
    return value == HiConstant::resultNoResponse() || value == HiConstant::resultFailed() ||
           value.contains(HiConstant::REPLY_FAILED);
}

// Needs the raw value, since the failure test would miss a translated marker. Text, property and
// colour are set together, so a reused label keeps nothing from its earlier state.
void UpgradeResponseList::_showValue(QLabel *label, const QString &value)
{
    label->setText(shownValue(value));
    const bool failure = isFailure(value);
    label->setProperty(kFailureProperty, failure);
    const AppColorScheme &scheme = Theme::instance()->scheme();
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, failure ? scheme.errorText : scheme.onSurface);
    label->setPalette(palette);
}

UpgradeResponseList::Block UpgradeResponseList::_makeBlock()
{
    Block block;
    block.widget = new QWidget(this);
    auto *column = new QVBoxLayout(block.widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The lambda reads block.widget through the reference, so the widget must be set before the
    // first call. The value label gets its text and colour later, from _showValue().
    auto label = [&block](bool heading) {
        auto *l = new QLabel(block.widget);
        // Miner replies are untrusted text: never interpreted as markup.
        l->setTextFormat(Qt::PlainText);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setWordWrap(true);
        if (heading) {
            QFont font = l->font();
            font.setPixelSize(kPixelSize);
            font.setWeight(QFont::Medium);
            l->setFont(font);
        }
        return l;
    };
    block.ip = label(true);
    block.ip->setObjectName(QStringLiteral("upgrade_response_ip"));
    block.value = label(false);
    block.value->setObjectName(QStringLiteral("upgrade_response_value"));
    column->addWidget(block.ip);
    column->addWidget(block.value);
    m_blocksLayout->addWidget(block.widget);
    _colorIp(block.ip);
    return block;
}

// The drop area draws its dashed border in this colour too, so a change here affects both widgets.
QColor UpgradeResponseList::accentColor()
{
    // The light theme's primary is a pale tint made for fills: as text or a thin line it
    // would hardly show on white, so its deeper tone stands in for it there.
    const AppColorScheme &scheme = Theme::instance()->scheme();
    return scheme.dark ? scheme.primary : scheme.inversePrimary;
}

void UpgradeResponseList::_colorIp(QLabel *label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, accentColor());
    label->setPalette(palette);
}

// The palettes hold colours copied from the earlier scheme, so each label is coloured again. The
// index check covers a block that has no entry.
void UpgradeResponseList::_applyColors()
{
    for (qsizetype i = 0; i < m_blocks.size(); ++i) {
        _colorIp(m_blocks[i].ip);
        if (i < m_entries.size())
            _showValue(m_blocks[i].value, m_entries.at(i).value.toString());
    }
}

// Addresses do not depend on the language, so only the heading and the states are written again.
void UpgradeResponseList::_retranslate()
{
    m_heading->setText(Tr::t(QStringLiteral("响应")) + QStringLiteral(" : "));
    for (qsizetype i = 0; i < m_entries.size() && i < m_blocks.size(); ++i)
        _showValue(m_blocks[i].value, m_entries.at(i).value.toString());
}
