#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class AppBar;
class ChoiceMark;
class LinearProgressIndicator;
class MiningPlaceConfigPage;
class QPushButton;
class QStackedWidget;
class ScanNetworkConfigPage;
class SettingRow;
class SettingViewModel;
class TextWidget;

// The compact settings page (bottom-bar destination "设置", route "/setting"): the usage
// mode and, offline, the current place, its segments and the scan. The place list and the
// segment list open over it in the page's own stack, each with a back button.
class SettingPage final : public QWidget {
    Q_OBJECT
public:
    explicit SettingPage(QWidget *parent = nullptr);

    AppBar *appBar() const { return m_appBar; }
    SettingViewModel *viewModel() const;
    QStackedWidget *stack() const { return m_stack; }

    LinearProgressIndicator *progressBar() const { return m_progress; }
    // The usage mode rows: 0 offline, 1 online.
    SettingRow *modeRow(int mode) const { return mode == 0 ? m_offlineRow : m_onlineRow; }
    ChoiceMark *modeRadio(int mode) const { return mode == 0 ? m_offlineRadio : m_onlineRadio; }
    // "当前场地 : name" (offline only), opening the place list.
    SettingRow *currentPlaceRow() const { return m_placeRow; }
    TextWidget *currentPlaceText() const { return m_placeText; }
    // "扫描网段 : name" (offline with a current place), opening the segment list.
    SettingRow *segmentRow() const { return m_segmentRow; }
    TextWidget *segmentText() const { return m_segmentText; }
    QPushButton *scanButton() const { return m_scanButton; }
    // The running scan's addresses done and miners found.
    TextWidget *scanStatus() const { return m_scanStatus; }

    // The sub-page on top, nullptr when none of that kind is open.
    MiningPlaceConfigPage *placePage() const;
    ScanNetworkConfigPage *segmentPage() const;
    void openPlaceList();
    void openSegmentList();
    // Back to the settings page (the sub-page is dropped).
    void closeSubPage();

private:
    QWidget *_buildMain();
    void _rebuild(const QStringList &viewIds);
    void _push(QWidget *page);

    QPointer<SettingViewModel> m_viewModel;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_main = nullptr;
    AppBar *m_appBar = nullptr;
    LinearProgressIndicator *m_progress = nullptr;
    SettingRow *m_offlineRow = nullptr;
    SettingRow *m_onlineRow = nullptr;
    ChoiceMark *m_offlineRadio = nullptr;
    ChoiceMark *m_onlineRadio = nullptr;
    QWidget *m_offlineSection = nullptr;
    SettingRow *m_placeRow = nullptr;
    TextWidget *m_placeText = nullptr;
    SettingRow *m_segmentRow = nullptr;
    TextWidget *m_segmentText = nullptr;
    QWidget *m_scanBox = nullptr;
    QPushButton *m_scanButton = nullptr;
    TextWidget *m_scanStatus = nullptr;
};
