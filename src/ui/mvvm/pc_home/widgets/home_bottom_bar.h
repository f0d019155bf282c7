#pragma once

#include <QStringList>
#include <QWidget>

class CustomDataPager;
class QBoxLayout;
class QLabel;
class TextWidget;

// The bar under the home panel, split 1 to 2: at the left "当前场地: <name>" on one line (cut
// when too long), whose tooltip lists the enabled segments of the place under the title
// "启用的网段", and under it the line of the last scan; at the right the pager.
//
// The place reads as a link to the farm settings: pointing hand, underlined under the pointer
// and with the keyboard focus, pressed by a click, Enter or Space (placePressed).
//
// When the bar is too narrow for both side by side (a window between the compact limit and
// about 1000 pixels), the pager goes under the place rather than being cut.
class HomeBottomBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTooltipWidth = 200;
    static constexpr int kTooltipTitlePt = 16;
    static constexpr int kSegmentGap = 5;

    explicit HomeBottomBar(QWidget *parent = nullptr);

    void setPlaceName(const QString &name);
    QString placeName() const { return m_placeName; }
    void setEnabledSegments(const QStringList &segments);
    QStringList enabledSegments() const { return m_segments; }
    // The line about the last scan, as made by the controller; empty: the line stays blank
    // (its room is kept so that nothing moves when a scan starts or ends).
    void setLastScanText(const QString &text);
    QString lastScanText() const;

    CustomDataPager *pager() const { return m_pager; }
    TextWidget *placeText() const { return m_placeText; }
    QLabel *lastScanLabel() const { return m_lastScan; }
    // The rich text of the place's tooltip (rebuilt on language and theme changes).
    QString placeToolTip() const;
    // Whether the pager is under the place (too narrow for one row).
    bool isStacked() const;

    QSize minimumSizeHint() const override;

signals:
    void placePressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _retranslate();
    void _restyle();
    void _setLinkLook(bool on);
    void _arrange(int width);

    QBoxLayout *m_layout = nullptr;
    QWidget *m_info = nullptr;
    TextWidget *m_placeText = nullptr;
    QLabel *m_lastScan = nullptr;
    CustomDataPager *m_pager = nullptr;
    QString m_placeName;
    QStringList m_segments;
};
