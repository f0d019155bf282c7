#pragma once

#include <QWidget>

class ModalSheetCloseButton;
class ModalSheetTitle;

// The top bar of a sheet: a row over the whole width of an empty
// space as wide as the close button, the title (translated key, following language
// changes) and the close button.
class SheetTopBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLeadingSpace = 40;
    static constexpr int kTopMargin = 16;
    static constexpr int kBottomMargin = 8;

    explicit SheetTopBar(const QString &titleKey, QWidget *parent = nullptr);

    ModalSheetTitle *title() const { return m_title; }
    ModalSheetCloseButton *closeButton() const { return m_close; }

    // Dismisses the modal sheet `page` sits in, if any.
    static void closeEnclosingSheet(QWidget *page);

signals:
    void closeRequested();

private:
    ModalSheetTitle *m_title = nullptr;
    ModalSheetCloseButton *m_close = nullptr;
};
