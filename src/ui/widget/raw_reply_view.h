#pragma once

#include <QPlainTextEdit>

// A miner's raw reply as the detail views show it: read-only, selectable with the mouse and
// the keyboard, wrapped at the view's width (replies are one long line), no frame.
class RawReplyView final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit RawReplyView(int pixelSize, QWidget *parent = nullptr);
};
