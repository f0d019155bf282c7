#pragma once

class QWidget;

// The questions around opening an address in the browser, for the gallery: the confirmation
// naming the address and the notice that the browser could not open it. The real ones are
// message boxes of their own; here they are drawn inside the window so the picture holds them.
class GalleryLinks final {
public:
    static void showConfirmation(QWidget *window);
    static void showFailure(QWidget *window);
};
