#pragma once

class QWidget;

// The table area of the home page on its own for the gallery: the search box, the machine
// table over a page of 15 miners (three abnormal first, two selected) and the pager of a
// 1,250-miner farm. The rows live in a database of their own in the gallery's throwaway
// directory.
class GalleryDataGrid final {
public:
    static QWidget *page();
    // Scrolls the table to its right end, under the frozen columns.
    static void scrollToEnd(QWidget *window);
};
