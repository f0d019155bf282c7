#pragma once

#include <QWidget>

class DecoratedBox;
class TextWidget;

// The frame of a desktop destination page: its translated title at the top left and, below,
// the page's body on a rounded panel in the settings-page background colour.
class DesktopPageFrame final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitlePixelSize = 24;
    static constexpr int kPanelRadius = 13;

    DesktopPageFrame(const QString &titleKey, QWidget *body, QWidget *parent = nullptr);

    QString title() const;

private:
    void applyTheme();

    TextWidget *m_title = nullptr;
    DecoratedBox *m_panel = nullptr;
};
