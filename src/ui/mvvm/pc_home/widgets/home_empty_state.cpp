/*
 * Builds the placeholder shown in place of table rows: a picture, one line of text and a button,
 * centred as a group. setReason() stores the reason and the filter state, then _apply() derives
 * the picture and text colour from them and _retranslate() the wording and the button. A theme
 * change runs _apply() again and a language change runs _retranslate(), both from the stored
 * state, so the caller has nothing to pass in again. The button has one click handler, which picks
 * the signal to emit from the reason stored at that moment.
 */
#include "mvvm/pc_home/widgets/home_empty_state.h"

#include "i18n/tr.h"
#include "style/assets.h"
#include "style/theme.h"
#include "widget/text_widget.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Pictures drawn for each theme: "<name>.png" and "<name>_dark.png".
QString themed(const char *name)
{
    // In the dark theme "empty_no_farm" becomes "empty_no_farm_dark.png", otherwise
    // "empty_no_farm.png". The result is a bare file name, which _apply() resolves through
    // Assets::path().
    return QString::fromLatin1(name) +
           (Theme::instance()->isDark() ? QStringLiteral("_dark.png") : QStringLiteral(".png"));
}

// A search text long enough to push the line off the page is cut: the operator typed it
// and sees it whole in the search box.
QString shortened(const QString &text)
{
    constexpr int kMaxChars = 40;
    // A text of 40 characters passes unchanged; one of 41 becomes its first 39 plus the ellipsis,
    // so the result stays within 40.
    return text.size() <= kMaxChars ? text : text.left(kMaxChars - 1) + QChar(0x2026);
}

} // namespace

HomeEmptyState::HomeEmptyState(QWidget *parent) : QWidget(parent)
{
    m_picture = new QLabel;
    m_picture->setAlignment(Qt::AlignCenter);
    m_text = new TextWidget;
    m_text->setObjectName(QStringLiteral("homeEmptyText"));
    m_text->setTextStyle(15, QFont::Medium);
    m_text->setAlignment(Qt::AlignHCenter);
    // One line; a window too narrow for it cuts it rather than pushing the page wider.
    m_text->setMaxLines(1);
    m_text->setOverflow(TextWidget::Overflow::Ellipsis);
    m_text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_action = new QPushButton;
    m_action->setObjectName(QStringLiteral("homeEmptyAction"));
    m_action->setCursor(Qt::PointingHandCursor);
    // The reason is read when the click arrives, so this one connection serves whatever
    // setReason() stored last. While scanning the button is hidden and there is nothing to emit.
    connect(m_action, &QPushButton::clicked, this, [this] {
        switch (m_reason) {
        case HomeEmptyReason::NoFarm:
            emit farmSettingsPressed();
            break;
        case HomeEmptyReason::NoSegment:
            emit segmentSettingsPressed();
            break;
        case HomeEmptyReason::NoMatch:
            emit clearFiltersPressed();
            break;
        case HomeEmptyReason::NotScanned:
        case HomeEmptyReason::NoAnswer:
            emit rescanPressed();
            break;
        case HomeEmptyReason::Scanning:
            break;
        }
    });

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    // This stretch and the equal one at the end share the spare height, which keeps the group in
    // the middle.
    layout->addStretch(1);
    layout->addWidget(m_picture, 0, Qt::AlignCenter);
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    layout->addSpacing(4);
    layout->addWidget(m_action, 0, Qt::AlignCenter);
    layout->addStretch(1);
    connect(Theme::instance(), &Theme::changed, this, &HomeEmptyState::_apply);
    Tr::bind(this, [this] { _retranslate(); });
    // Runs last because it fills all three widgets made above.
    _apply();
}

void HomeEmptyState::setReason(HomeEmptyReason reason, const QString &searchText, bool abnormalOnly)
{
    // Repeating the state already shown returns here, which spares loading and smoothly scaling
    // the picture again.
    if (m_applied && m_reason == reason && m_searchText == searchText && m_abnormalOnly == abnormalOnly)
        return;
    m_reason = reason;
    m_searchText = searchText;
    m_abnormalOnly = abnormalOnly;
    _apply();
}

int HomeEmptyState::pictureWidth() const
{
    switch (m_reason) {
    case HomeEmptyReason::Scanning:
        return kScanningWidth;
    case HomeEmptyReason::NotScanned:
        return kEmptyWidth;
    default:
        return kReasonWidth;
    }
}

// Both flags matter for NoMatch alone. With a search text, abnormalOnly chooses between two keys;
// without one, the abnormal filter is taken as the cause and abnormalOnly is not looked at.
QString HomeEmptyState::messageKey(HomeEmptyReason reason, bool withSearch, bool abnormalOnly)
{
    switch (reason) {
    case HomeEmptyReason::NoFarm:
        return QStringLiteral("首页空-无场地");
    case HomeEmptyReason::NoSegment:
        return QStringLiteral("首页空-无启用网段");
    case HomeEmptyReason::NoMatch:
        if (withSearch)
            return abnormalOnly ? QStringLiteral("首页空-无匹配异常") : QStringLiteral("首页空-无匹配");
        return QStringLiteral("首页空-无异常");
    case HomeEmptyReason::NotScanned:
        return QStringLiteral("首页空-未扫描");
    case HomeEmptyReason::NoAnswer:
        return QStringLiteral("首页空-无应答");
    case HomeEmptyReason::Scanning:
        return QStringLiteral("首页空-扫描中");
    }
    // The switch covers the enumerators, so this is reached just for a value outside them.
    return {};
}

// An empty key means that the reason has no button; _retranslate() relies on this to hide it.
QString HomeEmptyState::actionKey(HomeEmptyReason reason)
{
    switch (reason) {
    case HomeEmptyReason::NoFarm:
        return QStringLiteral("打开场地设置");
    case HomeEmptyReason::NoSegment:
        return QStringLiteral("打开网段设置");
    case HomeEmptyReason::NoMatch:
        return QStringLiteral("清除筛选");
    case HomeEmptyReason::NotScanned:
    case HomeEmptyReason::NoAnswer:
        return QStringLiteral("重新扫描");
    case HomeEmptyReason::Scanning:
        return {};
    }
    return {};
}

QString HomeEmptyState::message() const
{
    return Tr::t(messageKey(m_reason, !m_searchText.isEmpty(), m_abnormalOnly),
                 {{QStringLiteral("search"), shortened(m_searchText)}});
}

// Scanning and NoMatch, for example, follow the theme, while NotScanned uses the same picture in
// both.
QString HomeEmptyState::_pictureFor(HomeEmptyReason reason) const
{
    switch (reason) {
    case HomeEmptyReason::Scanning:
        return QString::fromLatin1(Theme::instance()->isDark() ? Assets::kNothingDark : Assets::kNothing);
    case HomeEmptyReason::NotScanned:
        return QString::fromLatin1(Assets::kEmptyData);
    case HomeEmptyReason::NoFarm:
        return themed("empty_no_farm");
    case HomeEmptyReason::NoSegment:
        return themed("empty_no_segment");
    case HomeEmptyReason::NoMatch:
        return themed("empty_no_match");
    case HomeEmptyReason::NoAnswer:
        return themed("empty_no_answer");
    }
    return {};
}

void HomeEmptyState::_apply()
{
    m_applied = true;
    m_pictureName = _pictureFor(m_reason);
    // The picture is scaled to device pixels and then marked with the ratio: 180 logical pixels at
    // a ratio of 1.5 give 270 real ones, still laid out 180 wide but sharp.
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap(Assets::path(m_pictureName));
    // A picture that cannot be loaded is not scaled; the label then gets the null pixmap and shows
    // no picture, while the text and the button still work.
    if (!pixmap.isNull()) {
        pixmap = pixmap.scaledToWidth(qRound(pictureWidth() * ratio), Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
    }
    m_picture->setPixmap(pixmap);
    m_text->setColor(Theme::instance()->scheme().onSurfaceVariant);
    _retranslate();
}

void HomeEmptyState::_retranslate()
{
    m_text->setText(message());
    const QString action = actionKey(m_reason);
    // The empty key is kept away from the translation lookup.
    m_action->setText(action.isEmpty() ? QString() : Tr::t(action));
    m_action->setVisible(!action.isEmpty());
}
