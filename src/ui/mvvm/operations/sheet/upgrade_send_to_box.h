#pragma once

#include <QPlainTextEdit>

// The read-only list of target addresses of the upgrade sheet: as high as its text wrapped
// at the present width, from one to three lines; a longer list scrolls.
class UpgradeSendToBox final : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 3;

    explicit UpgradeSendToBox(QWidget *parent = nullptr);

    // The lines the text takes at the present width (at least one).
    int lineCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
