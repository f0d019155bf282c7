#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class AppBar;
class ChoiceMark;
class QToolButton;
class QVBoxLayout;
class SettingRow;
class SettingRowList;
class SettingViewModel;
class TextWidget;

// The place list of the compact settings ("场地"): one row per place with its radio (the
// current place selected), its name and a delete button; the app bar's add button asks for
// a new place's name. Tapping a row or its radio makes that place current.
class MiningPlaceConfigPage final : public QWidget {
    Q_OBJECT
public:
    explicit MiningPlaceConfigPage(SettingViewModel *viewModel, QWidget *parent = nullptr);

    AppBar *appBar() const { return m_appBar; }
    QToolButton *addButton() const { return m_addButton; }
    int rowCount() const;
    SettingRow *row(int index) const;
    ChoiceMark *radio(int index) const;
    TextWidget *nameText(int index) const;
    QToolButton *deleteButton(int index) const;

signals:
    void backRequested();

private:
    void _rebuild(const QStringList &viewIds);

    QPointer<SettingViewModel> m_viewModel;
    AppBar *m_appBar = nullptr;
    QToolButton *m_addButton = nullptr;
    SettingRowList *m_rows = nullptr;
};
