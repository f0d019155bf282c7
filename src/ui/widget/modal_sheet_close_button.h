#pragma once

#include <QWidget>

#include <functional>

class CircularElevatedButton;

// The close button of a sheet's top bar: a CircularElevatedButton 16 logical pixels from
// the end. It runs the given action; without one it closes the window it sits in (the
// sheet). Announced to accessibility as a button labelled "Close".
class ModalSheetCloseButton final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEndMargin = 16;

    explicit ModalSheetCloseButton(std::function<void()> action = {}, QWidget *parent = nullptr);

    void setAction(std::function<void()> action) { m_action = std::move(action); }
    CircularElevatedButton *button() const { return m_button; }

signals:
    void closeRequested();

private:
    void trigger();

    std::function<void()> m_action;
    CircularElevatedButton *m_button = nullptr;
};
