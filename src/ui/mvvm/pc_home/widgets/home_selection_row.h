#pragma once

#include <QWidget>

class SegmentedButtonsWidget;
class TextWidget;
class TranslateAnimationWidget;

// The selection row of the home panel: at the left "已选择: n", at the right the twelve
// action buttons joined into one bar. Both show only while something is selected; each is
// revealed and hidden by a 200 ms vertical size animation. A pressed button reports its
// action code.
//
// The row keeps the height of the revealed bar at all times: ticking the first row or
// clearing the selection never moves the table under the pointer (a click meant for one
// miner must not land on the next). The count never wraps and is never cut.
class HomeSelectionRow final : public QWidget {
    Q_OBJECT
public:
    explicit HomeSelectionRow(QWidget *parent = nullptr);

    void setCount(int count);
    int count() const { return m_count; }
    bool isShown() const;

    SegmentedButtonsWidget *buttons() const { return m_buttons; }
    TextWidget *countText() const { return m_countText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void segmentPressed(const QString &code);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _retranslate();
    int _reservedHeight() const;

    TextWidget *m_countText = nullptr;
    SegmentedButtonsWidget *m_buttons = nullptr;
    TranslateAnimationWidget *m_countReveal = nullptr;
    TranslateAnimationWidget *m_buttonsReveal = nullptr;
    QWidget *m_scroller = nullptr;
    int m_count = 0;
};
