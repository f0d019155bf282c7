#pragma once

#include <QWidget>

class SegmentedButtonsWidget;
class TextWidget;
class TranslateAnimationWidget;

// The selection row of the home panel: at the left "已选择: n", at the right the twelve
// action buttons joined into one bar. Both show only while something is selected; each is
// revealed and hidden by a 200 ms vertical size animation. A pressed button reports its
// action code.
class HomeSelectionRow final : public QWidget {
    Q_OBJECT
public:
    explicit HomeSelectionRow(QWidget *parent = nullptr);

    void setCount(int count);
    int count() const { return m_count; }
    bool isShown() const;

    SegmentedButtonsWidget *buttons() const { return m_buttons; }
    TextWidget *countText() const { return m_countText; }

signals:
    void segmentPressed(const QString &code);

private:
    void _retranslate();

    TextWidget *m_countText = nullptr;
    SegmentedButtonsWidget *m_buttons = nullptr;
    TranslateAnimationWidget *m_countReveal = nullptr;
    TranslateAnimationWidget *m_buttonsReveal = nullptr;
    int m_count = 0;
};
