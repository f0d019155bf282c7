#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class AppBar;
class ChoiceMark;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SettingRow;
class SettingRowList;
class SettingViewModel;
class TextWidget;

// The segment list of the current place ("扫描网段"): "场地: name" with an add button, then
// one row per segment: its check box (scanned or not), its text (tapped: how many
// addresses it holds) and a delete button.
class ScanNetworkConfigPage final : public QWidget {
    Q_OBJECT
public:
    explicit ScanNetworkConfigPage(SettingViewModel *viewModel, QWidget *parent = nullptr);

    AppBar *appBar() const { return m_appBar; }
    TextWidget *placeText() const { return m_placeText; }
    QToolButton *addButton() const { return m_addButton; }
    int rowCount() const;
    SettingRow *row(int index) const;
    ChoiceMark *checkBox(int index) const;
    QPushButton *segmentButton(int index) const;
    QToolButton *deleteButton(int index) const;

signals:
    void backRequested();

private:
    void _rebuild(const QStringList &viewIds);

    QPointer<SettingViewModel> m_viewModel;
    AppBar *m_appBar = nullptr;
    TextWidget *m_placeText = nullptr;
    QToolButton *m_addButton = nullptr;
    SettingRowList *m_rows = nullptr;
};
