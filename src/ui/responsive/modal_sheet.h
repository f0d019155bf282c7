#pragma once

#include "responsive/responsive_widget.h"

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

// A modal sheet over a window: a dimming barrier over the whole window (the theme's scrim)
// and a panel holding the content on the theme's raised surface, either centred (dialog) or
// along the bottom edge (bottom sheet).
// It opens and closes with a 300 ms transition (the barrier fades; a dialog fades in, a
// bottom sheet rises), and a click on the barrier or Escape dismisses it. While it shows,
// the window behind takes no input: the sheet opens with the keyboard focus in its first
// field (or on its first control, or itself), and while it is the top sheet the focus does
// not leave it for the page behind. It deletes itself after closing.
class ModalSheet final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTransitionMs = 300;
    static constexpr int kDialogMargin = 24;
    static constexpr int kCornerRadius = 28;
    static constexpr int kSheetMaxWidth = 640;
    static constexpr double kSheetMaxHeight = 0.9; // of the window

    ModalSheet(QWidget *window, QWidget *content, ModalType type);
    ~ModalSheet() override;

    ModalType type() const { return m_type; }
    QWidget *content() const { return m_content; }
    QWidget *panel() const { return m_panel; }
    // Where the panel stands once fully open, in the window's coordinates.
    QRect openGeometry() const;
    // 0 closed ... 1 fully open.
    double progress() const { return m_progress; }
    bool isDismissing() const { return m_dismissing; }

    void open();
    // Puts the focus into the first text field of the content, else its first control that
    // takes the focus, else the sheet itself.
    void focusFirstField();
    // True while no later sheet over the same window is open.
    bool isTopSheet() const;
    // Closes with the transition, then emits dismissed() and deletes itself.
    void dismiss();

signals:
    void opened();
    // The sheet starts closing (its content is still on screen for the transition).
    void dismissing();
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setProgress(double progress);
    void placePanel();
    void animateTo(double target);
    void keepFocus(QWidget *now);
    // The application's focus changes; undone before the widget's own destruction clears its
    // focus (which would call back into a sheet already half destroyed).
    QMetaObject::Connection m_focusWatch;

    ModalType m_type;
    QPointer<QWidget> m_window;
    QWidget *m_panel = nullptr;
    QWidget *m_content = nullptr;
    QGraphicsOpacityEffect *m_fade = nullptr;
    QVariantAnimation *m_animation = nullptr;
    double m_progress = 0;
    bool m_dismissing = false;
    QPointer<QWidget> m_lastFocus; // the last widget of this sheet that had the focus
};
