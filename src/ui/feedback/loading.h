#pragma once

#include <QString>

#include <functional>

class LoadingBackend;
class LoadingOverlay;
class QWidget;

// Short feedback over the whole window: a blocking activity indicator, success and error
// toasts. Every call returns at once; the visible effect follows after its delay.
//
//   Loading::show();                     // locks the window now, spinner on the next turn
//   ... long step ...
//   Loading::success(500);               // or Loading::error(Tr::t("请重试"))
//   Loading::dismiss();                  // 2 s later: unlock and clear
//
// Every show() must be paired with a dismiss() on every path: the window stays locked
// against input until one has run.
class Loading final {
public:
    static constexpr int kDefaultDismissDelay = 2000;

    // After `milliseconds` shows the indicator with `text`, or "Loading..." without one.
    // Interaction with the window is forbidden at once.
    static void show(int milliseconds = 0, const QString &text = {});
    // After `milliseconds` shows the success toast (no text) for the display time.
    static void success(int milliseconds = 0);
    // On the next turn of the event loop shows the error toast with `text`.
    static void error(const QString &text);
    // After `milliseconds` allows interaction again and removes whatever shows; `done`
    // runs when that has happened.
    static void dismiss(int milliseconds = kDefaultDismissDelay, std::function<void()> done = {});

    // Start-up: puts the overlay on the main window and makes it the backend. One overlay
    // serves the whole window; configuring again moves it to the new window.
    static LoadingOverlay *configure(QWidget *window);
    // Replaces the backend (tests install a recorder); nullptr restores the overlay, if any.
    static void setBackend(LoadingBackend *backend);
    static LoadingBackend *backend();
    static LoadingOverlay *overlay();
};
