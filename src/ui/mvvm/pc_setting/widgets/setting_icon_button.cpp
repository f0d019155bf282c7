/*
 * Builds flat tool buttons for the settings lists; makeDelete() only picks the icon and its colour
 * and leaves the rest to make().
 */
#include "mvvm/pc_setting/widgets/setting_icon_button.h"

#include "style/icons.h"
#include "style/theme.h"

QToolButton *SettingIconButton::make(const QIcon &icon, const QString &objectName, int size, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(icon);
    button->setIconSize(QSize(size, size));
    return button;
}

QToolButton *SettingIconButton::makeDelete(const QString &objectName, QWidget *parent)
{
    // The icon is coloured once, with the scheme of this moment, so a later theme shows only on
    // buttons made after it.
    const QColor error = Theme::instance()->scheme().error;
    return make(Icons::icon(QString::fromLatin1(Icons::kDelete), error, kIconSize), objectName, kIconSize, parent);
}
