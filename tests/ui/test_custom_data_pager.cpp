/*
 * Checks the table pager's arithmetic and its signals: the page count, the window of numbered
 * buttons, the arrows and the rows-per-page box. Child widgets are found by object name and
 * clicked, and the emitted pages are compared as a sequence. Moves by the user must signal, while
 * values set by the owner must not. Pages are counted from 0 in the interface and from 1 on the
 * buttons.
 */
#include "i18n/app_locale.h"
#include "mvvm/pc_home/widgets/custom_data_pager.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

class TestCustomDataPager : public QObject {
    Q_OBJECT

    static QToolButton *button(CustomDataPager &pager, const char *name)
    {
        // Gives null for an unknown name, and the callers use the result unchecked, so a renamed
        // button crashes the test.
        return pager.findChild<QToolButton *>(QLatin1String("pager_") + QLatin1String(name));
    }

    static QList<QToolButton *> shownPageButtons(CustomDataPager &pager)
    {
        QList<QToolButton *> shown;
        for (QToolButton *b : pager.findChildren<QToolButton *>(QStringLiteral("pager_page"))) {
            // The pager is never shown here, so isVisible() would be false for each button.
            // isHidden() reports just the ones the pager has hidden itself.
            if (!b->isHidden())
                shown << b;
        }
        return shown;
    }

private slots:
    void initTestCase() { AppLocale::apply(QStringLiteral("en")); }

    void pageCount_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("rowsPerPage");
        QTest::addColumn<int>("pages");
        // An empty table still has one page, and so does a rows-per-page of 0, which must not lead
        // to a division by zero.
        QTest::newRow("empty table") << 0 << 15 << 1;
        QTest::newRow("no rows per page") << 40 << 0 << 1;
        QTest::newRow("exact") << 30 << 15 << 2;
        QTest::newRow("one more") << 31 << 15 << 3;
        // Rounded up: 65536 / 200 is 327.68, so 328 pages. Likewise 31 rows at 15 need a third
        // page for the last row.
        QTest::newRow("large farm") << 65536 << 200 << 328;
    }

    void pageCount()
    {
        QFETCH(int, total);
        QFETCH(int, rowsPerPage);
        QFETCH(int, pages);
        QCOMPARE(CustomDataPager::calculatePageCount(total, rowsPerPage), pages);
    }

    // Five numbers at a time around the current page; the arrows only where they lead somewhere.
    void pageButtons_data()
    {
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("canGoBack");
        QTest::addColumn<bool>("canGoOn");
        QTest::newRow("single page") << 1 << 0 << QStringList{"1"} << false << false;
        QTest::newRow("three pages, first") << 3 << 0 << QStringList{"1", "2", "3"} << false << true;
        // The window stops at the edges instead of shrinking: index 1 is page 2 and still shows 1
        // to 5. Index 9 is page 10 with two numbers on either side, and index 19 shows 16 to 20.
        QTest::newRow("many, start") << 20 << 1 << QStringList{"1", "2", "3", "4", "5"} << true << true;
        QTest::newRow("many, middle") << 20 << 9 << QStringList{"8", "9", "10", "11", "12"} << true << true;
        QTest::newRow("many, last") << 20 << 19 << QStringList{"16", "17", "18", "19", "20"} << true << false;
    }

    void pageButtons()
    {
        QFETCH(int, pageCount);
        QFETCH(int, current);
        QFETCH(QStringList, labels);
        QFETCH(bool, canGoBack);
        QFETCH(bool, canGoOn);
        CustomDataPager pager;
        // The count comes first, so that the current page already lies within it when set.
        pager.setPageCount(pageCount);
        pager.setCurrentPage(current);
        QStringList shown;
        for (QToolButton *b : shownPageButtons(pager)) {
            shown << b->text();
            QCOMPARE(b->isChecked(), b->text() == QString::number(current + 1));
        }
        QCOMPARE(shown, labels);
        QCOMPARE(button(pager, "first")->isEnabled(), canGoBack);
        QCOMPARE(button(pager, "previous")->isEnabled(), canGoBack);
        QCOMPARE(button(pager, "next")->isEnabled(), canGoOn);
        QCOMPARE(button(pager, "last")->isEnabled(), canGoOn);
    }

    void navigationEmitsTheNewPage()
    {
        CustomDataPager pager;
        pager.setTotalCount(31 * 15);
        pager.setPageCount(31);
        QCOMPARE(pager.findChild<QLabel *>(QStringLiteral("pager_total"))->text(), QStringLiteral("Total: 465"));
        QSignalSpy spy(&pager, &CustomDataPager::pageNavigationEnd);

        // From page 0 the clicks lead to 1, 30 (the last of 31), 29, 26 and back to 0. At index 29
        // the window ends at 31 and so begins with "27", which is index 26.
        button(pager, "next")->click();
        button(pager, "last")->click();
        button(pager, "previous")->click();
        shownPageButtons(pager).first()->click(); // "27" of 27..31
        button(pager, "first")->click();
        QList<int> moves;
        for (const QList<QVariant> &args : spy)
            moves << args.at(0).toInt();
        QCOMPARE(moves, (QList<int>{1, 30, 29, 26, 0}));
        QCOMPARE(pager.currentPage(), 0);

        // No move, no signal: the current page's button, or the owner showing a page.
        spy.clear();
        // After returning to page 0 the first button is "1", the page already shown.
        shownPageButtons(pager).first()->click();
        pager.setCurrentPage(7);
        QCOMPARE(pager.currentPage(), 7);
        QCOMPARE(spy.size(), 0);

        // A smaller page count pulls the current page in.
        pager.setPageCount(3);
        // Index 7 no longer exists with three pages, so the pager falls back to the last one,
        // index 2.
        QCOMPARE(pager.currentPage(), 2);
        QCOMPARE(spy.size(), 0);
    }

    void rowsPerPageChoice()
    {
        CustomDataPager pager;
        auto *combo = pager.findChild<QComboBox *>(QStringLiteral("pager_rows"));
        QVERIFY(combo);
        QVERIFY(combo->maximumWidth() <= 100);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, (QStringList{"15", "30", "50", "100", "200"}));
        QCOMPARE(pager.rowsPerPage(), 15);

        QSignalSpy spy(&pager, &CustomDataPager::rowsPerPageChanged);
        // Index 4 is the entry "200". A combo box signals programmatic changes as well, so
        // setRowsPerPage() below has to keep its own update from being passed on.
        combo->setCurrentIndex(4);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 200);
        pager.setRowsPerPage(30); // the owner showing a value: no signal
        QCOMPARE(pager.rowsPerPage(), 30);
        QCOMPARE(spy.size(), 1);
    }
};

QTEST_MAIN(TestCustomDataPager)
#include "test_custom_data_pager.moc"
