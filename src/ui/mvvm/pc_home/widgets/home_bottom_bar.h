#pragma once

#include <QStringList>
#include <QWidget>

class CustomDataPager;
class TextWidget;

// The bar under the home panel, split 1 to 2: at the left "当前场地: <name>" on one line (cut
// when too long), whose tooltip lists the enabled segments of the place under the title
// "启用的网段"; at the right the pager.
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

    CustomDataPager *pager() const { return m_pager; }
    TextWidget *placeText() const { return m_placeText; }
    // The rich text of the place's tooltip (rebuilt on language and theme changes).
    QString placeToolTip() const;

private:
    void _retranslate();

    TextWidget *m_placeText = nullptr;
    CustomDataPager *m_pager = nullptr;
    QString m_placeName;
    QStringList m_segments;
};
