#pragma once

#include "mvvm/home/machine_detail_page.h"
#include "responsive/sheet_stack.h"

#include <QPointer>
#include <QWidget>

class ActionBarWidget;
class AppBar;
class FilterBarWidget;
class HomeToggleSlot;
class HomeViewModel;
class IconButtonWidget;
class MachineCardList;
class MachineTableWidget;
class OperationSheets;
class QStackedWidget;
class ScanProgressBar;
class SearchBarWidget;
class TranslateAnimationWidget;

// The compact layout's home page (bottom-bar destination "主页"): the miners of the current
// place as cards or as a table, with the search bar, the column filter, selection mode and
// its action buttons, and a detail page per miner opened over the list.
//
// The view model outlives the page (the compact layout is built again each time the window
// gets narrow); a page built over one that already existed reloads it first, so it never
// shows the rows of an older visit.
class HomePage final : public QWidget {
    Q_OBJECT
public:
    // With the registered HomeViewModel.
    explicit HomePage(QWidget *parent = nullptr);
    // With a view model of the caller's (tests); it is loaded at once.
    explicit HomePage(HomeViewModel *viewModel, QWidget *parent = nullptr);

    HomeViewModel *viewModel() const { return m_viewModel; }
    AppBar *appBar() const { return m_appBar; }

    // The app bar's toggles, left to right (each may be replaced when its state is set
    // from elsewhere: ask again after a change).
    IconButtonWidget *filterToggle() const;
    IconButtonWidget *searchToggle() const;
    IconButtonWidget *selectToggle() const;
    IconButtonWidget *viewToggle() const;
    HomeToggleSlot *filterSlot() const { return m_filterSlot; }

    SearchBarWidget *searchBar() const { return m_searchBar; }
    FilterBarWidget *filterBar() const { return m_filterBar; }
    TranslateAnimationWidget *filterReveal() const { return m_filterReveal; }
    MachineCardList *cardList() const { return m_cardList; }
    MachineTableWidget *tableWidget() const { return m_table; }
    ActionBarWidget *actionBar() const { return m_actionBar; }
    TranslateAnimationWidget *actionReveal() const { return m_actionReveal; }
    // The thin bar of a running scan (whichever layout started it); hidden otherwise.
    ScanProgressBar *scanProgress() const { return m_scanProgress; }
    // The open detail page, or nothing while the list shows.
    MachineDetailPage *detailPage() const { return m_detail; }
    // The sheets of the operations with a form, shown as bottom sheets over the window.
    OperationSheets *operationSheets() const { return m_operationSheets; }

    // The miner's detail page over the list; nothing happens for an id no longer stored.
    void openDetail(qint64 id);
    // The card list pulled down (page 1 again).
    void pullToReload();
    // The card list scrolled to its end (the next page once per arrival).
    void scrollCardsToEnd();

private:
    void build();
    void rebuild(const QStringList &viewIds);
    void closeDetail();

    HomeViewModel *m_viewModel = nullptr;
    SheetStack m_sheets;
    OperationSheets *m_operationSheets = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_listPage = nullptr;
    AppBar *m_appBar = nullptr;
    HomeToggleSlot *m_filterSlot = nullptr;
    HomeToggleSlot *m_searchSlot = nullptr;
    HomeToggleSlot *m_selectSlot = nullptr;
    HomeToggleSlot *m_viewSlot = nullptr;
    SearchBarWidget *m_searchBar = nullptr;
    TranslateAnimationWidget *m_searchReveal = nullptr;
    FilterBarWidget *m_filterBar = nullptr;
    TranslateAnimationWidget *m_filterReveal = nullptr;
    QStackedWidget *m_content = nullptr;
    MachineCardList *m_cardList = nullptr;
    MachineTableWidget *m_table = nullptr;
    ActionBarWidget *m_actionBar = nullptr;
    TranslateAnimationWidget *m_actionReveal = nullptr;
    ScanProgressBar *m_scanProgress = nullptr;
    QPointer<MachineDetailPage> m_detail;
};
