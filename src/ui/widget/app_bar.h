#pragma once

#include "i18n/tr.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QToolButton;
class TextWidget;

// The top bar of a page: a title at the start (not centred), optional action views at the
// end, and a back button when the page was opened on top of another one. It sits 4 logical
// pixels above the page (a soft shadow under its 56-pixel bar).
class AppBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 56;
    static constexpr int kElevation = 4;
    static constexpr int kTitlePixelSize = 20;

    // The bar's colour: the theme's app-bar colour, or its inverse primary (compact pages).
    enum class Tone { AppBar, InversePrimary };

    explicit AppBar(QWidget *parent = nullptr);

    // Lays out a compact page: an inverse-primary bar titled with the key on top, the body
    // filling the rest. Returns the bar.
    static AppBar *framePage(QWidget *page, const QString &titleKey, QWidget *body);

    void setTitle(const QString &title);
    // The translation of a key, following language changes.
    void setTitleKey(const QString &key, const Tr::Params &params = {});
    QString title() const;

    void setTone(Tone tone);
    Tone tone() const { return m_tone; }
    QColor backgroundColor() const;

    // Action views at the end of the bar, in the order added.
    void addAction(QWidget *action);

    // Shows the back button; a press emits backRequested().
    void setBackVisible(bool visible);
    bool isBackVisible() const;

    QSize sizeHint() const override { return {320, kBarHeight + kElevation}; }
    QSize minimumSizeHint() const override { return {0, kBarHeight + kElevation}; }

signals:
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColors();

    Tone m_tone = Tone::AppBar;
    QHBoxLayout *m_layout = nullptr;
    QToolButton *m_back = nullptr;
    TextWidget *m_title = nullptr;
};
