/*
 * Opens the detail sheet of one stored miner record and reads back what its lines show. For each
 * case init() saves the record to a database in a sandbox directory and keeps its id in m_id;
 * open() then builds a page that reads the record through m_dao and shows it as a modal sheet over
 * m_window. The table-driven cases look lines up by their raw key, while the others change the
 * temperature unit, the window width or the focused widget. The language, the storage directory
 * and the database are shared by the process, so cleanup() puts them back in a fixed order.
 */
#include "app/sheet_keyboard.h"
#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"
#include "i18n/translation_library.h"
#include "model/machine_log_model.h"
#include "mvvm/pc_home/widgets/sheet_page/detail_field_line.h"
#include "mvvm/pc_home/widgets/sheet_page/machine_detail_sheet_page.h"
#include "mvvm/pc_home/widgets/sheet_page/machine_field_catalog.h"
#include "responsive/modal_sheet.h"
#include "responsive/responsive_widget.h"
#include "settings_sandbox.h"
#include "utils/hi_cache.h"
#include "widget/text_widget.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Milliseconds since the epoch, while kShareSecond below counts whole seconds. The share is
// 1765800000 - 1765799990 = 10 seconds older than the scan, so mixing up the units gives a visibly
// wrong date.
constexpr qint64 kScanTime = 1765800000123;
constexpr qint64 kShareSecond = 1765799990;

// Builds the expected text from the instant instead of a fixed string: the QDateTime values passed
// in are in local time, so the result follows the time zone of the machine that runs the test.
QString enTime(const QDateTime &time)
{
    // The locale is given outright so that the month name stays English whatever the system locale
    // is.
    return QLocale(QStringLiteral("en")).toString(time, QStringLiteral("MMM d, yyyy HH:mm:ss"));
}

} // namespace

// The detail read as an operator reads it: fields grouped, each with its label, its value in
// readable form with its unit and its own key; and Escape closing the sheet.
class TestDetailFields final : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_sandbox;
    // Pages reach it through a raw pointer handed to daoReader(), so it has to outlive every page
    // that is open.
    std::unique_ptr<MachineLogDao> m_dao;
    // Parent window for the sheets; its width decides whether the lines use the wide or the narrow
    // layout.
    std::unique_ptr<QWidget> m_window;
    // Id of the record saved by init(); open() passes it to the page, so a page can be opened only
    // after the save.
    qint64 m_id = 0;

    // Shows the record m_id in a sheet over m_window. The page is handed over to the sheet and is
    // not deleted here. Without an argument the query is empty; only the Escape case passes one.
    MachineDetailSheetPage *open(MachineDetailSheetPage::DetailQuery query = {})
    {
        auto *page = new MachineDetailSheetPage(m_id, std::move(query), DetailContent::daoReader(m_dao.get()));
        ResponsiveWidget::showModalSheet(m_window.get(), page);
        return page;
    }

    // Climbs from the page itself through its parents to the nearest ModalSheet, and gives null
    // when the chain ends without one.
    static ModalSheet *sheetOf(QWidget *page)
    {
        for (QWidget *w = page; w; w = w->parentWidget()) {
            if (auto *sheet = qobject_cast<ModalSheet *>(w))
                return sheet;
        }
        return nullptr;
    }

private slots:
    void init()
    {
        // Set before a page is built, as labels, units and dates are compared with English text.
        AppLocale::apply(QStringLiteral("en"));
        m_sandbox = std::make_unique<SettingsSandbox>();
        QVERIFY(m_sandbox->isValid());
        // Has to come before HiDBManager::instance() below, so that the database is opened inside
        // the sandbox directory.
        HiDBManager::setStorageDirectory(m_sandbox->path());
        m_dao = std::make_unique<MachineLogDao>(HiDBManager::instance(QStringLiteral("machine_log_table")));
        // The same place as "placeId" in the record, so the record belongs to the place that the
        // DAO works for.
        m_dao->setPlaceIdProvider([] { return QStringLiteral("p1"); });
        // The values are picked for their form: numbers stored as text, a text where a number is
        // usual ("n/a"), a value that already has its unit ("57%"), a time of "0". The key "mac"
        // is left out on purpose for the "absent" row.
        const QVariantMap fields{
            {"placeId", "p1"},
            {"ip", "10.0.0.5"},
            {"dna", "0123456789abcdef"},
            {"ghsavg", "98765.43"},
            {"ghsspd", "101000"},
            {"updateAt", kScanTime},
            {"tmax", "80"},
            {"temp", "n/a"},
            {"fan1", "4147"},
            {"fanr", "57%"},
            {"freq", "512.5"},
            {"elapsed", "100:00:00"},
            {"ipProtocol", "S"},
            {"workmode", "1"},
            {"pool1StratumActive", 1},
            {"pool1Accepted", "12345"},
            {"pool2LastShareTime", QString::number(kShareSecond)},
            {"pool3LastShareTime", "0"},
            {"ps", "0 1213 1273"},
            {"echu", "0 0 0"},
            {"execType", "12"},
            {"when", "9963"},
        };
        m_id = m_dao->saveMachineLog(MachineLogModel::fromJson(fields));
        m_window = std::make_unique<QWidget>();
        // Wide enough for the one-row layout of a line; the narrow case shrinks the window itself.
        m_window->resize(1400, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // The window goes first because pages in it hold the raw DAO pointer. The DAO goes before
        // its database is closed, and the sandbox last, when no database is open in its directory
        // any more.
        m_window.reset();
        m_dao.reset();
        HiDBManager::closeAll();
        HiDBManager::setStorageDirectory(QString());
        m_sandbox.reset();
        AppLocale::apply(QStringLiteral("en"));
    }

    // Every field of the record has its place and a label in both languages; nothing is
    // left out of the list.
    void everyFieldIsCatalogued()
    {
        // Goes through the model's own key list, so a field added to the model without a catalogue
        // entry fails here with its key as the message. Only fields marked as translated need a
        // row in both language tables.
        for (const QString &key : MachineLogModel::keys()) {
            QVERIFY2(MachineFieldCatalog::contains(key), qPrintable(key));
            const MachineFieldCatalog::Field field = MachineFieldCatalog::field(key);
            if (field.translated) {
                QVERIFY2(TranslationLibrary::enUs().contains(field.label), qPrintable(field.label));
                QVERIFY2(TranslationLibrary::zhCn().contains(field.label), qPrintable(field.label));
            }
        }
        for (MachineFieldCatalog::Group group : MachineFieldCatalog::groups())
            QVERIFY(TranslationLibrary::enUs().contains(MachineFieldCatalog::groupKey(group)));
        // Comparing the sizes catches a key that the ordering drops or lists twice.
        QCOMPARE(MachineFieldCatalog::ordered(MachineLogModel::keys()).size(), MachineLogModel::keys().size());
        // An unknown key is still listed, last, in "other".
        const QStringList ordered = MachineFieldCatalog::ordered({"zzNew", "ip", "dna"});
        // "ip" was passed before "dna" but comes out after it: the order is the catalogue's, not
        // the caller's.
        QCOMPARE(ordered, (QStringList{"dna", "ip", "zzNew"}));
        // A key without an entry serves as its own label, so its line still has a name.
        QCOMPARE(MachineFieldCatalog::label(QStringLiteral("zzNew")), QStringLiteral("zzNew"));
    }

    // Each line: the group it sits under, the translated label, the readable value with its
    // unit and the raw key.
    void linesReadable_data()
    {
        QTest::addColumn<QString>("key");
        // The enum value as a number, because linesReadable() compares it with the position of a
        // title in the list of group titles.
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        using G = MachineFieldCatalog::Group;
        // The stored text 98765.43 gets a thousands separator and keeps its two decimals.
        QTest::newRow("hashrate") << "ghsavg" << int(G::Performance) << "Average hashrate"
                                  << "98,765.43 GH/s";
        QTest::newRow("current hashrate") << "ghsspd" << int(G::Performance) << "Hashrate"
                                          << "101,000 GH/s";
        // Stored as hours:minutes:seconds. 100 hours are 4 days (96 hours) and 4 hours, and the
        // seconds are left out.
        QTest::newRow("uptime") << "elapsed" << int(G::Performance) << "Uptime"
                                << "4 d 4 h 0 min";
        QTest::newRow("mode") << "workmode" << int(G::Performance) << "Work mode"
                              << "High Performance Mode";
        QTest::newRow("frequency") << "freq" << int(G::Performance) << "Frequency"
                                   << "512.5 MHz";
        QTest::newRow("board temperature") << "tmax" << int(G::Thermal) << "Highest board temperature"
                                           << "80 °C";
        // A text that is not a number is shown untouched and without a degree unit.
        QTest::newRow("not a number kept") << "temp" << int(G::Thermal) << "Ambient Temperature"
                                           << "n/a";
        QTest::newRow("fan") << "fan1" << int(G::Thermal) << "Fan 1 speed"
                             << "4,147 RPM";
        // The stored value ends in a percent sign already, so no second one may be added.
        QTest::newRow("percent once") << "fanr" << int(G::Thermal) << "Fan duty"
                                      << "57%";
        // Several numbers in one field are not one number: no grouping, so 1213 does not turn into
        // 1,213.
        QTest::newRow("power") << "ps" << int(G::Power) << "Power status"
                               << "0 1213 1273";
        QTest::newRow("pool flag") << "pool1StratumActive" << int(G::Pools) << "Pool 1 in use"
                                   << "Yes";
        QTest::newRow("shares") << "pool1Accepted" << int(G::Pools) << "Pool 1 accepted shares"
                                << "12,345";
        // The stored share time counts seconds; read as milliseconds it would land in January
        // 1970.
        QTest::newRow("share time") << "pool2LastShareTime" << int(G::Pools) << "Pool 2 last share"
                                    << enTime(QDateTime::fromSecsSinceEpoch(kShareSecond));
        // Zero stays "0" and is not turned into a date at the start of the epoch.
        QTest::newRow("no share yet") << "pool3LastShareTime" << int(G::Pools) << "Pool 3 last share"
                                      << "0";
        QTest::newRow("static address") << "ipProtocol" << int(G::Network) << "Address assignment"
                                        << "Static";
        QTest::newRow("ip") << "ip" << int(G::Network) << "IP"
                            << "10.0.0.5";
        QTest::newRow("scan time") << "updateAt" << int(G::Identity) << "Scan time"
                                   << enTime(QDateTime::fromMSecsSinceEpoch(kScanTime));
        // 9963 is neither shown as a date nor grouped as 9,963, unlike the fan speed above.
        QTest::newRow("reply time, small number kept") << "when" << int(G::Identity) << "Reply time"
                                                       << "9963";
        // One stored value can stand for several abnormalities; their names are joined with a
        // comma.
        QTest::newRow("abnormality") << "execType" << int(G::Identity) << "Abnormality"
                                     << "Pool, Temp";
        // init() stores no "mac", yet the line is there with its label and shows the word null.
        QTest::newRow("absent") << "mac" << int(G::Network) << "MAC"
                                << "null";
        QTest::newRow("diagnostic item") << "echu" << int(G::Other) << "ECHU"
                                         << "0 0 0";
    }

    void linesReadable()
    {
        QFETCH(QString, key);
        QFETCH(int, group);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        MachineDetailSheetPage *page = open();
        DetailContent *content = page->content();
        // The content may become visible some time after the sheet is opened, and positions are
        // only worth comparing once it is.
        QTRY_VERIFY(content->isVisible());
        QCOMPARE(content->shownLabel(key), label);
        QCOMPARE(content->shownValue(key), shown);
        DetailFieldLine *line = content->line(key);
        QVERIFY(line);
        QCOMPARE(line->rawKey()->text(), key);
        QVERIFY(line->rawKey()->isVisible());

        // Under its group's title and above the next one.
        const QStringList titles = content->groupTitles();
        // All seven groups have a title, as the record's keys cover each of them. The positions
        // matter: the enum values in the data have to follow this same order, for example Thermal
        // = 2 and Network = 5.
        QCOMPARE(titles, (QStringList{"Identity", "Performance", "Temperatures and fans", "Power", "Pools", "Network",
                                      "Other"}));
        const auto titleWidgets = content->findChildren<TextWidget *>(QStringLiteral("detail_group_title"));
        QCOMPARE(titleWidgets.size(), titles.size());
        // Heights are taken relative to the content widget, so a line and a title can be compared
        // even if their direct parents differ.
        auto yOf = [content](QWidget *w) { return w->mapTo(content, QPoint()).y(); };
        const int y = yOf(line);
        // Stays -1 when no title lies above the line, which matches no group.
        int above = -1;
        // Titles run down the page in list order, so the highest index among those above the line
        // is the nearest title. For "fan1" the titles 0, 1 and 2 lie above and "Power" (3) below,
        // which gives 2, the Thermal group.
        for (TextWidget *title : titleWidgets) {
            if (yOf(title) < y)
                above = std::max(above, int(titles.indexOf(title->text())));
        }
        QCOMPARE(above, group);
    }

    // Fahrenheit when chosen; a click shows the readable value and, below it, what was stored.
    void unitAndWholeValue()
    {
        // The value 2 selects Fahrenheit. It is set before the page is opened, so the lines are
        // formatted with it from the start.
        HiCache::getInstance()->setInt(QString(HiCache::tempUnitKey), 2);
        ScriptedDialogs dialogs;
        MachineDetailSheetPage *page = open();
        // The stored 80 is in Celsius: 80 * 9 / 5 + 32 = 176, shown with two decimals.
        QCOMPARE(page->content()->shownValue(QStringLiteral("tmax")), QStringLiteral("176.00 °F"));
        page->content()->showValue(QStringLiteral("ghsavg"));
        QCOMPARE(dialogs.questions().size(), 1);
        // The readable value comes first, then the stored text on its own line, without separator
        // or unit.
        QCOMPARE(dialogs.questions().first().message, QStringLiteral("98,765.43 GH/s\n98765.43"));
    }

    // In a narrow window the key goes under the label, so the value keeps most of the line.
    void narrowSheetKeepsRoomForValues()
    {
        // Resized before opening, so the sheet is laid out for the small width at once; the way
        // back to wide is tried later on the same page.
        m_window->resize(420, 860);
        MachineDetailSheetPage *page = open();
        DetailFieldLine *line = page->content()->line(QStringLiteral("ghsavg"));
        QTRY_VERIFY(line->isVisible() && line->isNarrow());
        QVERIFY(line->rawKey()->isVisible());
        // Layout runs after the resize, so geometry is waited for. The top of the key below the
        // bottom of the label proves that the two are stacked.
        QTRY_VERIFY(line->rawKey()->geometry().top() > line->label()->geometry().bottom());
        QTRY_VERIFY(line->value()->width() >= line->value()->sizeHint().width()); // not cut
        m_window->resize(1400, 900);
        QTRY_VERIFY(!line->isNarrow());
        // Equal tops mean that key and value share one row again.
        QTRY_COMPARE(line->rawKey()->geometry().top(), line->value()->geometry().top());
    }

    // Escape closes the detail as its close button does, wherever the focus is in it.
    void escapeCloses_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("the sheet") << "sheet";
        QTest::newRow("the Row button") << "button";
        QTest::newRow("the raw reply") << "raw";
    }

    void escapeCloses()
    {
        QFETCH(QString, focus);
        // Created before the sheet opens; the other cases send no keys and do without it.
        new SheetKeyboard(m_window.get());
        // The query answers at once with a short reply, so the raw view can be filled without a
        // miner on the network.
        MachineDetailSheetPage *page =
            open([](const MachineLogModel &, std::function<void(const QString &)> done) { done("STATUS=S"); });
        // A QPointer turns null when the sheet is deleted, which is how the end of this test sees
        // that the sheet is really gone.
        QPointer<ModalSheet> sheet = sheetOf(page);
        QVERIFY(sheet);
        QSignalSpy closing(page, &MachineDetailSheetPage::closeRequested);
        // The row "the sheet" keeps this target; the other two rows replace it.
        QWidget *target = sheet;
        if (focus == QLatin1String("button")) {
            target = page->content()->requestButton();
        } else if (focus == QLatin1String("raw")) {
            // The raw view is hidden until a reply has arrived, and a hidden widget cannot take
            // the focus, so the request comes first.
            page->content()->requestLatest();
            QTRY_VERIFY(page->content()->rawView()->isVisible());
            target = page->content()->rawView();
        }
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        QTest::keyClick(target, Qt::Key_Escape);
        // The sheet may be deleted already or still be on its way out; the null test keeps the
        // second half from using a deleted sheet.
        QVERIFY(!sheet || sheet->isDismissing());
        // Exactly one request: the key press must not be handled by both the focused widget and
        // the sheet.
        QCOMPARE(closing.size(), 1);
        QTRY_VERIFY(!sheet);
    }
};

QTEST_MAIN(TestDetailFields)
#include "test_detail_fields.moc"
