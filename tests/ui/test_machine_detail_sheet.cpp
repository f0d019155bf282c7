/*
 * Exercises the detail sheet over a test window, with a sandboxed database behind the registered
 * DbService and a query callback in place of a miner. A sheet reads its row by id; pressing its
 * button passes that row to the callback, and the string given back through Done decides between
 * the raw view and an error toast. Loading calls and dialogs go to recorders, so their order and
 * texts can be compared. Storage must be set up before the service starts, and is taken down only
 * after the window and the service are gone.
 */
#include "db/hi_db_error.h"
#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "feedback/recording_loading.h"
#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"
#include "model/machine_log_model.h"
#include "mvvm/pc_home/widgets/sheet_page/machine_detail_sheet_page.h"
#include "responsive/modal_sheet.h"
#include "responsive/responsive_widget.h"
#include "service/db_service.h"
#include "service/service_registry.h"
#include "settings_sandbox.h"
#include "widget/text_widget.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using Done = std::function<void(const QString &)>;

namespace {

constexpr qint64 kScanTime = 1765800000123; // 2025-12-15, some time of day
const QString kRaw = QStringLiteral("STATUS=S,When=1765800000,Code=70,Msg=CGMiner stats|ID=0,Elapsed=3600,ver[v1.2]");

} // namespace

// The detail sheet: the stored row field by field, a fresh query under the loading
// indicator, the raw reply and back, and a row that is gone.
class TestMachineDetailSheet final : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_sandbox;
    std::unique_ptr<QWidget> m_window;
    qint64 m_id = 0;
    QString m_longPool;

    // Looked up on each call, because every test registers a new service; it cannot be used once
    // the service has been removed.
    MachineLogDao *dao() const { return DbService::to()->machineLogDao(); }

    // Opens the sheet over the test window, reading through the registered DbService.
    MachineDetailSheetPage *open(qint64 id, MachineDetailSheetPage::DetailQuery query)
    {
        // Not deleted here: the page ends up inside the ModalSheet as a descendant, so Qt's parent
        // ownership frees it.
        auto *page = new MachineDetailSheetPage(id, std::move(query));
        ResponsiveWidget::showModalSheet(m_window.get(), page);
        return page;
    }

    // Finds a value by the detailField property on its widget, so the test does not depend on
    // layout order. Gives null when no widget carries that name.
    static TextWidget *valueWidget(MachineDetailSheetPage *page, const QString &field)
    {
        const auto widgets = page->findChildren<TextWidget *>();
        for (TextWidget *w : widgets) {
            if (w->property("detailField").toString() == field)
                return w;
        }
        return nullptr;
    }

    // Hidden widgets are skipped, since a page can hold text that is not on screen.
    static bool showsText(QWidget *page, const QString &text)
    {
        const auto texts = page->findChildren<TextWidget *>();
        return std::any_of(texts.begin(), texts.end(),
                           [&text](const TextWidget *t) { return t->isVisible() && t->text() == text; });
    }

    // Requires all three signs, because the reply can be cleared while the raw view is still
    // visible for a moment; a caller that has just switched views therefore waits for it.
    static bool listShown(MachineDetailSheetPage *page)
    {
        return page->content()->rawReply().isEmpty() && !page->content()->rowMissing() &&
               !page->content()->rawView()->isVisible();
    }

private slots:
    void init()
    {
        AppLocale::apply(QStringLiteral("en"));
        m_sandbox = std::make_unique<SettingsSandbox>();
        QVERIFY(m_sandbox->isValid());
        // Set before the service is initialised, so that the database opens in the sandbox.
        HiDBManager::setStorageDirectory(m_sandbox->path());
        ServiceRegistry::put(new DbService)->init();

        m_longPool = QStringLiteral("stratum+tcp://pool.example.net:3333/") + QString(300, QLatin1Char('x'));
        // temp is left out and lw is an empty string: the sheet shows the first as null and the
        // second as nothing.
        const QVariantMap fields{{"placeId", "p1"},        {"ip", "10.0.0.5"},       {"dna", "0123456789abcdef"},
                                 {"ghsavg", "98765.43"},   {"updateAt", kScanTime},  {"lw", ""},
                                 {"pool1Url", m_longPool}, {"pool1StratumActive", 1}};
        m_id = dao()->saveMachineLog(MachineLogModel::fromJson(fields));

        m_window = std::make_unique<QWidget>();
        m_window->resize(1400, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // The window goes first, while the service its sheets read through is normally still
        // registered. The databases are closed before the sandbox is released, as its directory
        // holds their files.
        m_window.reset();
        ServiceRegistry::remove<DbService>();
        HiDBManager::closeAll();
        HiDBManager::setStorageDirectory(QString());
        m_sandbox.reset();
        AppLocale::apply(QStringLiteral("en"));
    }

    // Every field of the stored row, grouped: absent as "null", empty as nothing, the scan
    // time as local date and time; a click shows the whole value.
    void listShowsTheStoredRow()
    {
        ScriptedDialogs dialogs;
        MachineDetailSheetPage *page = open(m_id, {});
        DetailContent *content = page->content();
        // The sheet groups its fields in an order of its own, so both lists are sorted; a lost or
        // doubled name still fails.
        QStringList names = content->fieldNames();
        QStringList keys = MachineLogModel::keys();
        names.sort();
        keys.sort();
        QCOMPARE(names, keys);
        QCOMPARE(content->shownValue("id"), QString::number(m_id));
        QCOMPARE(content->shownValue("ip"), QStringLiteral("10.0.0.5"));
        QCOMPARE(content->shownValue("ghsavg"), QStringLiteral("98,765.43 GH/s"));
        QCOMPARE(content->shownValue("updateAt"),
                 QLocale(QStringLiteral("en"))
                     .toString(QDateTime::fromMSecsSinceEpoch(kScanTime), QStringLiteral("MMM d, yyyy HH:mm:ss")));
        QCOMPARE(content->shownValue("temp"), QStringLiteral("null"));
        QCOMPARE(content->shownValue("lw"), QString());
        QCOMPARE(content->shownValue("pool1StratumActive"), QStringLiteral("Yes"));
        QVERIFY(listShown(page));
        QCOMPARE(content->requestButton()->text(), QStringLiteral("Row"));
        QVERIFY(!content->requestButton()->isEnabled()); // no query to run

        // The long value stays on one line and shows whole in the alert.
        TextWidget *pool = valueWidget(page, QStringLiteral("pool1Url"));
        QVERIFY(pool);
        QTRY_VERIFY(pool->isVisible() && pool->width() > 0);
        QVERIFY(pool->width() < pool->sizeHint().width());
        // The ip value is short, so an equal height shows that the long one has not wrapped.
        QCOMPARE(pool->height(), valueWidget(page, QStringLiteral("ip"))->height());
        QTest::mouseClick(pool, Qt::LeftButton, {}, QPoint(5, pool->height() / 2));
        QCOMPARE(dialogs.questions().size(), 1);
        const ScriptedDialogs::Question &alert = dialogs.questions().first();
        QCOMPARE(alert.kind, ScriptedDialogs::Kind::Alert);
        QCOMPARE(alert.title, QStringLiteral("Content"));
        QCOMPARE(alert.message, m_longPool);
        QCOMPARE(alert.buttons, QStringList{QStringLiteral("Ok")});
    }

    // 700 x 90 % of the window as a dialog, following the window's height; as wide as a
    // narrow window allows from the bottom.
    void sizedByTheWindow()
    {
        MachineDetailSheetPage *page = open(m_id, {});
        // The sheet sits two parents above the page. QPointer turns null when the sheet is
        // deleted, which the wait after dismiss relies on.
        QPointer<ModalSheet> sheet = qobject_cast<ModalSheet *>(page->parentWidget()->parentWidget());
        QVERIFY(sheet);
        QCOMPARE(sheet->type(), ModalType::Dialog);
        QCOMPARE(sheet->openGeometry().size(), QSize(700, 810));
        // 90 % of 700 is 630. The size is read straight after the resize, so the sheet has to
        // follow it without a wait.
        m_window->resize(1400, 700);
        QCOMPARE(sheet->openGeometry().size(), QSize(700, 630));
        sheet->dismiss();
        QTRY_VERIFY(!sheet);

        // 420 is narrow enough for the bottom sheet: full width, and 90 % of 860 makes 774.
        m_window->resize(420, 860);
        page = open(m_id, {});
        sheet = qobject_cast<ModalSheet *>(page->parentWidget()->parentWidget());
        QCOMPARE(sheet->type(), ModalType::BottomSheet);
        QCOMPARE(sheet->openGeometry().size(), QSize(420, 774));
    }

    // "Row": the row goes to the query; a reply shows the raw text under the success toast;
    // "Format" brings the list back, read afresh. Answered at once or later.
    void rowThenFormat_data()
    {
        // With false the callback answers before the click returns; with true the test keeps Done
        // and calls it after looking at the busy state.
        QTest::addColumn<bool>("later");
        QTest::newRow("answered at once") << false;
        QTest::newRow("answered later") << true;
    }

    void rowThenFormat()
    {
        QFETCH(bool, later);
        RecordingLoading loading;
        QList<MachineLogModel> asked;
        Done pending;
        // Declared before the callback, which captures it by reference; the callback runs only on
        // a press, when open has already returned and assigned it.
        QPointer<MachineDetailSheetPage> page;
        page = open(m_id, [&](const MachineLogModel &row, Done done) {
            asked << row;
            // What the controller does: store the fresh row under the same id, refresh the
            // sheet, then hand over the reply.
            MachineLogModel fresh = row;
            // Differs from the stored 98765.43, so the list shown after Format proves that the row
            // was read again since opening.
            fresh.ghsavg = QStringLiteral("111.11");
            dao()->saveMachineLog(fresh);
            page->reload();
            if (later)
                pending = std::move(done);
            else
                done(kRaw);
        });
        DetailContent *content = page->content();
        QPushButton *button = content->requestButton();
        QVERIFY(button->isEnabled());
        QCOMPARE(button->toolTip(), QStringLiteral("Get the latest machine data"));

        QTest::mouseClick(button, Qt::LeftButton);
        if (later) {
            QVERIFY(!button->isEnabled());
            // Called directly, as the disabled button would not pass on a click.
            content->requestLatest(); // a second press while it runs asks nothing
            QCOMPARE(asked.size(), 1);
            pending(kRaw);
            pending(kRaw); // a second answer changes nothing
        }
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().id, std::optional<qint64>(m_id));
        QCOMPARE(asked.first().ip, std::optional<QString>(QStringLiteral("10.0.0.5")));

        QCOMPARE(content->rawReply(), kRaw);
        QTRY_VERIFY(content->rawView()->isVisible());
        QCOMPARE(content->rawView()->toPlainText(), kRaw);
        QVERIFY(content->rawView()->isReadOnly());
        QVERIFY(content->rawView()->textInteractionFlags() & Qt::TextSelectableByMouse);
        QCOMPARE(button->text(), QStringLiteral("Format"));
        QVERIFY(button->isEnabled());

        // Both cases must give the same sequence: indicator shown, success with 1000 ms, dismissal
        // with 500 ms. A second answer that was accepted would add entries and break the count of
        // 3.
        const QList<RecordingLoading::Entry> &calls = loading.entries();
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls.at(0).call, RecordingLoading::Call::Show);
        QCOMPARE(calls.at(1).call, RecordingLoading::Call::Success);
        QCOMPARE(calls.at(1).milliseconds, 1000);
        QCOMPARE(calls.at(2).call, RecordingLoading::Call::Dismiss);
        QCOMPARE(calls.at(2).milliseconds, 500);
        QCOMPARE(loading.unbalancedShows(), 0);

        // The same button now only goes back: asked stays at 1 after this press.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(content->rawReply().isEmpty());
        QTRY_VERIFY(listShown(page));
        QCOMPARE(content->shownValue("ghsavg"), QStringLiteral("111.11 GH/s"));
        QCOMPARE(button->text(), QStringLiteral("Row"));
        QCOMPARE(asked.size(), 1);
    }

    // No reply (or a failing query): the error toast "请重试", the list stays, the button
    // can be pressed again.
    void noReplyKeepsTheList_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("empty reply") << false;
        QTest::newRow("query fails") << true;
    }

    void noReplyKeepsTheList()
    {
        QFETCH(bool, throws);
        RecordingLoading loading;
        // The exception leaves the callback during the click, so the content has to catch it and
        // treat it like an empty reply.
        MachineDetailSheetPage *page = open(m_id, [throws](const MachineLogModel &, Done done) {
            if (throws)
                throw HiDbError(QString(), QStringLiteral("disk I/O error"));
            done(QString());
        });
        QTest::mouseClick(page->content()->requestButton(), Qt::LeftButton);

        const QList<RecordingLoading::Entry> &calls = loading.entries();
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls.at(1).call, RecordingLoading::Call::Error);
        QCOMPARE(calls.at(1).text, QStringLiteral("Please try again"));
        QCOMPARE(calls.at(2).call, RecordingLoading::Call::Dismiss);
        QCOMPARE(calls.at(2).milliseconds, 500);
        QVERIFY(listShown(page));
        QCOMPARE(page->content()->shownValue("ghsavg"), QStringLiteral("98,765.43 GH/s"));
        QCOMPARE(page->content()->requestButton()->text(), QStringLiteral("Row"));
        QVERIFY(page->content()->requestButton()->isEnabled());
    }

    // A row that is not there shows the message instead of the list and offers no query.
    void missingRowShowsAMessage_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("never stored") << "id";
        QTest::newRow("emptied by a scan after opening") << "cleaned";
        QTest::newRow("no database service") << "service";
    }

    void missingRowShowsAMessage()
    {
        QFETCH(QString, why);
        RecordingLoading loading;
        // Stays 0 in all three cases, which shows that a missing row does not reach the query.
        int queries = 0;
        auto query = [&queries](const MachineLogModel &, Done done) {
            ++queries;
            done(kRaw);
        };
        if (why == QLatin1String("service"))
            ServiceRegistry::remove<DbService>();
        // The new database holds just the one row, so with m_id 1, for example, id 101 matches
        // nothing.
        MachineDetailSheetPage *page = open(why == QLatin1String("id") ? m_id + 100 : m_id, query);
        if (why == QLatin1String("cleaned")) {
            QVERIFY(!page->content()->rowMissing());
            // The sheet opened with the row present, so the loss shows only after reload reads the
            // table again.
            dao()->cleanMachineLog();
            page->reload();
        }
        DetailContent *content = page->content();
        QVERIFY(content->rowMissing());
        QVERIFY(content->fieldNames().isEmpty());
        QTRY_VERIFY(showsText(page, QStringLiteral("This miner's data is no longer stored. Scan again to see it.")));
        QVERIFY(!content->requestButton()->isEnabled());
        // Goes past the disabled button to the method itself, which must neither run the query nor
        // show the indicator.
        content->requestLatest();
        QCOMPARE(queries, 0);
        QVERIFY(loading.entries().isEmpty());
    }
};

QTEST_MAIN(TestMachineDetailSheet)
#include "test_machine_detail_sheet.moc"
