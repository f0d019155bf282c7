#pragma once

#include <QWidget>

class QScrollArea;
class QVBoxLayout;
class SheetTopBar;

// The frame of a sheet: the top bar with the title and the close button, then the
// body. Its width stays within [minWidth, maxWidth] and its height within 90 % of the window
// (the body scrolls beyond that).
class SheetPage : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMaxHeightFactor = 0.9;
    static constexpr int kSidePadding = 24;

    SheetPage(const QString &titleKey, int minWidth, int maxWidth, QWidget *parent = nullptr);

    SheetTopBar *topBar() const { return m_topBar; }
    // Where the sheet's body goes.
    QVBoxLayout *body() const { return m_body; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The close button.
    void closeRequested();

private:
    SheetTopBar *m_topBar = nullptr;
    QWidget *m_bodyWidget = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_body = nullptr;
    int m_minWidth;
    int m_maxWidth;
};
