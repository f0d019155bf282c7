/*
 * Renders a named icon in a colour that a caller's function picks from the scheme, once at
 * construction and again on each theme change.
 */
#include "mvvm/setting/widgets/row_icon_button.h"

#include "style/icons.h"
#include "style/theme.h"

RowIconButton::RowIconButton(const QString &iconName, ColorOf colorOf, QWidget *parent)
    : QToolButton(parent), m_iconName(iconName), m_colorOf(std::move(colorOf))
{
    setAutoRaise(true);
    setFixedSize(kSize, kSize);
    setIconSize(QSize(kIconSize, kIconSize));
    setCursor(Qt::PointingHandCursor);
    connect(Theme::instance(), &Theme::changed, this, &RowIconButton::applyColor);
    // The signal reports later changes only; the first icon needs this direct call.
    applyColor();
}

RowIconButton *RowIconButton::makeDelete(QWidget *parent)
{
    auto *button = new RowIconButton(
        QString::fromLatin1(Icons::kDelete), [](const AppColorScheme &s) { return s.error; }, parent);
    // SettingRowList::deleteButton() finds the button by this name.
    button->setObjectName(kDeleteName);
    return button;
}

void RowIconButton::applyColor()
{
    setIcon(Icons::icon(m_iconName, m_colorOf(Theme::instance()->scheme()), kIconSize));
}
