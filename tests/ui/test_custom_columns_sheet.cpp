/*
 * Checks that the column chooser turns a column model into checked chips and clicks into changed
 * copies of that model. A page is built from a model, a chip is clicked, and the emitted model,
 * the page's own model and the chip's state are compared with an expectation made by flipping
 * flags by hand. Further tests load models from outside without a signal, switch the language
 * while the page is open, and present the page in a modal sheet to follow its close button. The
 * locale is shared by the tests, so it is set to English before and after each one.
 */
#include "i18n/app_locale.h"
#include "model/custom_columns_model.h"
#include "mvvm/pc_home/widgets/sheet_page/custom_columns_sheet_page.h"
#include "responsive/modal_sheet.h"
#include "responsive/responsive_widget.h"
#include "widget/circular_elevated_button.h"
#include "widget/modal_sheet_close_button.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QtTest>

// The column chooser: one chip per optional column, flags in, the flipped choice out.
class TestCustomColumnsSheet final : public QObject {
    Q_OBJECT

    // A choice with every other chooser column switched off.
    static CustomColumnsModel mixed()
    {
        // Indexes 0, 2, 4 and so on are switched off. With 19 columns that leaves 10 off and 9 on,
        // so a test over all columns meets both directions of the flip.
        CustomColumnsModel model;
        const QStringList &columns = CustomColumnsModel::chooserColumns();
        for (int i = 0; i < columns.size(); i += 2)
            model.setColumnShown(columns.at(i), false);
        return model;
    }

    // Walks the columns in chooser order, so results can be compared as lists. Each chooser column
    // must have a chip, since the pointer is used unchecked.
    static QStringList checkedColumns(const CustomColumnsSheetPage &page)
    {
        QStringList out;
        for (const QString &column : CustomColumnsModel::chooserColumns()) {
            if (page.chip(column)->isChecked())
                out << column;
        }
        return out;
    }

private slots:
    // Setting the language on both sides matters for the label test: if it fails while Chinese is
    // active, the next test still starts in English.
    void init() { AppLocale::apply(QStringLiteral("en")); }
    void cleanup() { AppLocale::apply(QStringLiteral("en")); }

    // Every chip, clicked on a mixed choice, emits that choice with exactly its flag flipped,
    // and stays in step with what it emitted.
    void clickingAChipEmitsTheChoiceWithItsFlagFlipped()
    {
        const QStringList &columns = CustomColumnsModel::chooserColumns();
        // Pins the number of columns, so adding or removing one makes this test fail until the
        // figure is adjusted.
        QCOMPARE(columns.size(), 19);
        for (const QString &column : columns) {
            // A new page for each column, so one column's click cannot affect the next comparison.
            const CustomColumnsModel before = mixed();
            CustomColumnsSheetPage page(before);
            page.show();
            QSignalSpy changes(&page, &CustomColumnsSheetPage::customColumnsChanged);
            QAbstractButton *chip = page.chip(column);
            QVERIFY2(chip, qPrintable(column));
            const bool wasShown = before.isColumnShown(column);
            QCOMPARE(chip->isChecked(), wasShown);

            QTest::mouseClick(chip, Qt::LeftButton);

            QCOMPARE(changes.count(), 1);
            CustomColumnsModel expected = before;
            expected.setColumnShown(column, !wasShown);
            const auto emitted = changes.first().first().value<CustomColumnsModel>();
            QVERIFY2(emitted == expected, qPrintable(column + QStringLiteral(": ") + emitted.toString()));
            // The signal, the stored model and the chip are checked separately, because each could
            // lag behind the others.
            QVERIFY(page.model() == expected);
            QCOMPARE(chip->isChecked(), !wasShown);
        }
    }

    // Toggling twice brings the stored flag back; the choice keeps earlier toggles.
    void togglesAccumulate()
    {
        // Braces are needed: with parentheses the line would declare a function instead of
        // creating a page.
        CustomColumnsSheetPage page{CustomColumnsModel()};
        QList<CustomColumnsModel> emitted;
        connect(&page, &CustomColumnsSheetPage::customColumnsChanged, this,
                [&emitted](const CustomColumnsModel &m) { emitted << m; });
        page.chip(QStringLiteral("temp"))->click();
        page.chip(QStringLiteral("dna"))->click();
        page.chip(QStringLiteral("temp"))->click();
        QCOMPARE(emitted.size(), 3);
        // Traced: the first click turns temp off, the second turns dna off as well, and the third
        // brings temp back while dna stays off. A page that started from its original model each
        // time would fail at the second step.
        QVERIFY(!emitted.at(0).columnTemp && emitted.at(0).columnDna);
        QVERIFY(!emitted.at(1).columnTemp && !emitted.at(1).columnDna);
        QVERIFY(emitted.at(2).columnTemp && !emitted.at(2).columnDna);
    }

    void setModelShowsTheFlagsWithoutEmitting()
    {
        CustomColumnsSheetPage page{CustomColumnsModel()};
        // A default model has each chooser column on, which also makes it the starting point for
        // the accumulated toggles above.
        QCOMPARE(checkedColumns(page), CustomColumnsModel::chooserColumns());
        QSignalSpy changes(&page, &CustomColumnsSheetPage::customColumnsChanged);

        page.setModel(mixed());
        // The odd indexes 1, 3 up to 17 are the nine columns that mixed() leaves on.
        QStringList expected;
        for (int i = 1; i < CustomColumnsModel::chooserColumns().size(); i += 2)
            expected << CustomColumnsModel::chooserColumns().at(i);
        QCOMPARE(checkedColumns(page), expected);

        // The empty choice is allowed: no chip has to remain checked.
        CustomColumnsModel none;
        for (const QString &column : CustomColumnsModel::chooserColumns())
            none.setColumnShown(column, false);
        page.setModel(none);
        QVERIFY(checkedColumns(page).isEmpty());
        // Covers both setModel() calls. An owner reacting to the signal by calling setModel()
        // would otherwise be notified of its own update.
        QCOMPARE(changes.count(), 0);
    }

    // Labels are the headers without unit, in both languages; DNA stays "DNA".
    void labelsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("zh");
        QTest::newRow("ghsavg") << "ghsavg"
                                << "Hash avg (GH/s)"
                                << "平均算力 (GH/s)";
        QTest::newRow("temp") << "temp"
                              << "Temp"
                              << "温度";
        QTest::newRow("mtmax") << "mtmax"
                               << "MaxChipT"
                               << "最大芯片温度";
        QTest::newRow("type") << "type"
                              << "Model"
                              << "型号";
        // The same text in both languages, so this row checks that a language switch leaves it
        // alone.
        QTest::newRow("dna") << "dna"
                             << "DNA"
                             << "DNA";
        QTest::newRow("gateway") << "gateway"
                                 << "Gateway"
                                 << "网关";
    }

    void labelsFollowTheLanguage()
    {
        QFETCH(QString, column);
        QFETCH(QString, en);
        QFETCH(QString, zh);
        CustomColumnsSheetPage page{CustomColumnsModel()};
        page.show();
        QCOMPARE(page.chip(column)->text(), en);
        AppLocale::apply(QStringLiteral("zh"));
        // The open page must relabel its chips without being rebuilt. The change may arrive
        // through the event loop, hence the polling.
        QTRY_COMPARE(page.chip(column)->text(), zh);
        AppLocale::apply(QStringLiteral("en"));
        QTRY_COMPARE(page.chip(column)->text(), en);
    }

    // As a dialog in a wide window: 560 wide, within 90 % of the window's height; the close
    // button asks to close, and without a receiver closes the sheet itself.
    void presentedAndClosedAsASheet()
    {
        QWidget window;
        window.resize(1400, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto *page = new CustomColumnsSheetPage(CustomColumnsModel());
        // The QPointer turns null when the sheet is destroyed, which is what the end of the test
        // waits for.
        QPointer<ModalSheet> sheet = ResponsiveWidget::showModalSheet(&window, page);
        QCOMPARE(sheet->type(), ModalType::Dialog);
        const QRect panel = sheet->openGeometry();
        QCOMPARE(panel.width(), CustomColumnsSheetPage::kMaxWidth);
        // 90 % of the 900 high window is 810, the most the panel may take.
        QVERIFY(panel.height() <= 900 * 0.9);
        // A lower bound too, so a panel collapsed to almost nothing does not pass: at least three
        // chips high.
        QVERIFY(panel.height() >= page->chip(QStringLiteral("gateway"))->height() * 3);

        auto *close = page->findChild<ModalSheetCloseButton *>();
        QVERIFY(close);
        {
            // The spy is itself a connection to closeRequested, so during this block the page has
            // a receiver. Leaving the block destroys the spy and disconnects it, which is what
            // makes the next click take the other path. Without the braces the sheet would stay
            // open.
            QSignalSpy closes(page, &CustomColumnsSheetPage::closeRequested);
            QTest::mouseClick(close->button(), Qt::LeftButton);
            QCOMPARE(closes.count(), 1);
            QVERIFY(!sheet->isDismissing()); // the receiver decides
        }
        QTest::mouseClick(close->button(), Qt::LeftButton);
        // Closing need not be finished when the click returns, so the sheet's destruction is
        // awaited.
        QTRY_VERIFY(sheet.isNull());
    }
};

QTEST_MAIN(TestCustomColumnsSheet)
#include "test_custom_columns_sheet.moc"
