#pragma once

#include <QWidget>

class QLabel;
class QMovie;
class TextWidget;

// The sheet shown while a batch operation runs (view "common_command_sheet_page"): no top
// bar, the animated picture "send_command.gif" at 240 x 240, a gap of 16 and the text
// "指令正在执行中" at 16 points, centred. As a dialog 400 to 560 logical pixels wide (as
// narrow as its content allows) and at most 90 % of the window high. The picture animates
// only while the page is visible.
class CommonCommandSheetPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 400;
    static constexpr int kMaxWidth = 560;
    static constexpr double kMaxHeightFactor = 0.9;
    static constexpr int kPictureSize = 240;
    static constexpr int kGap = 16;
    static constexpr int kTextPointSize = 16;

    explicit CommonCommandSheetPage(QWidget *parent = nullptr);

    QMovie *movie() const { return m_movie; }
    QString text() const;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QMovie *m_movie = nullptr;
    QLabel *m_picture = nullptr;
    TextWidget *m_text = nullptr;
};
