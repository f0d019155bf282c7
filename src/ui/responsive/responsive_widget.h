#pragma once

class ModalSheet;
class QWidget;

// Window size classes: small below 768 logical pixels of width, large from 768 on.
enum class ScreenSize { Small, Large };

// How a modal sheet is presented: a centred dialog, or a sheet rising from the bottom edge.
enum class ModalType { Dialog, BottomSheet };

// Presentation rules that depend on the window's width.
class ResponsiveWidget final {
public:
    static constexpr int kLargeFrom = 768;

    // The size class of the window `context` belongs to.
    static ScreenSize screenSize(const QWidget *context);
    static ScreenSize screenSizeForWidth(int windowWidth);

    // Every modal sheet of the program: a dialog in a large window, a bottom sheet in a
    // small one. The sheets are dismissed by a click outside them and open and close with
    // a 300 ms transition.
    static ModalType modalTypeBuilder(const QWidget *context);

    // Presents `content` (the sheet takes it) over the window of `context` as
    // modalTypeBuilder says. The sheet deletes itself once dismissed.
    static ModalSheet *showModalSheet(QWidget *context, QWidget *content);
};
