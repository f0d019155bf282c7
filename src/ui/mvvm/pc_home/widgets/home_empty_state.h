#pragma once

#include "mvvm/pc_home/home_empty_reason.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class TextWidget;

// What the table area shows when the loaded page has no rows: a picture for the reason, one
// line saying what is wrong and, where the operator can act on it, a button. While a scan
// runs, the "nothing" picture 180 logical pixels wide; before the farm's first scan the
// empty-data picture 300 wide; the other reasons their own picture, 180 wide. The pictures
// have light and dark variants where the backdrop would not read on the other theme.
//
// No farm: "open farm settings"; no segment switched on: "open IP segments"; nothing matches
// the search or the abnormal filter: the search text in the line and "clear filters"; never
// scanned or nobody answered: "rescan".
class HomeEmptyState final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScanningWidth = 180;
    static constexpr int kEmptyWidth = 300;
    static constexpr int kReasonWidth = 180;

    explicit HomeEmptyState(QWidget *parent = nullptr);

    // The reason; the search text (as applied) and whether the abnormal filter is on tell
    // the no-match line.
    void setReason(HomeEmptyReason reason, const QString &searchText = {}, bool abnormalOnly = false);
    HomeEmptyReason reason() const { return m_reason; }
    bool isScanning() const { return m_reason == HomeEmptyReason::Scanning; }
    // The picture shown now (its name under assets/images).
    QString pictureName() const { return m_pictureName; }
    int pictureWidth() const;
    // The line in the current language.
    QString message() const;
    // The action for the reason; hidden when there is none.
    QPushButton *actionButton() const { return m_action; }

    // The translation key of a reason's line and of its button (empty: no button).
    static QString messageKey(HomeEmptyReason reason, bool withSearch, bool abnormalOnly);
    static QString actionKey(HomeEmptyReason reason);

signals:
    void farmSettingsPressed();
    void segmentSettingsPressed();
    void clearFiltersPressed();
    void rescanPressed();

private:
    void _apply();
    void _retranslate();
    QString _pictureFor(HomeEmptyReason reason) const;

    QLabel *m_picture = nullptr;
    TextWidget *m_text = nullptr;
    QPushButton *m_action = nullptr;
    QString m_pictureName;
    HomeEmptyReason m_reason = HomeEmptyReason::NotScanned;
    QString m_searchText;
    bool m_abnormalOnly = false;
    bool m_applied = false;
};
