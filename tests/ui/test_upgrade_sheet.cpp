/*
 * Drives the upgrade sheet with simulated clicks and drag events, and checks both the widgets and
 * the upgrade operation behind them. Before each test a fresh store, recorders for dialogs and
 * loading calls, home controller and sheet are built with two miners selected, and teardown
 * releases them in reverse. The file picker is replaced by a callback that hands back m_picked, so
 * a picked file goes from the click through that callback into the operation, which prepares its
 * commands in the background. pick() therefore waits on isLoading() before a test looks at the
 * outcome.
 */
#include "farm_store.h"

#include "engine/firmware_upload.h"
#include "feedback/recording_loading.h"
#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"
#include "mvvm/operations/home_operations.h"
#include "mvvm/operations/sheet/upgrade_drop_area.h"
#include "mvvm/operations/sheet/upgrade_response_list.h"
#include "mvvm/operations/sheet/upgrade_send_to_box.h"
#include "mvvm/operations/sheet/upgrade_sheet_page.h"
#include "mvvm/operations/sheet/upgrade_widget.h"
#include "mvvm/operations/upgrade_operation.h"
#include "mvvm/pc_home/pc_home_controller.h"

#include <QFile>
#include <QFutureWatcher>
#include <QGraphicsOpacityEffect>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

constexpr int kLimitMs = 20000;

// The two-argument form of arg() fills both places in one pass, so a %1 inside the value is left
// alone. Nothing is escaped for JSON, so the value must hold no double quote or backslash; the
// reply in responseList() keeps to this with single quotes.
QString resultText(const QString &ip, const QString &value)
{
    return QStringLiteral(R"({"key":"%1","value":"%2"})").arg(ip, value);
}

QString deviceText(const QString &ip)
{
    return QStringLiteral(R"({"ip":"%1","port":4028})").arg(ip);
}

} // namespace

// The upgrade sheet over the home controller and its real file handling: what the operator
// sees while picking or dropping a file, the guard on the button "Upgrade", the per-miner
// states, and what closing the sheet forgets.
class TestUpgradeSheet final : public QObject {
    Q_OBJECT

    std::unique_ptr<FarmStore> m_store;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<RecordingLoading> m_loading;
    std::unique_ptr<PcHomeController> m_home;
    std::unique_ptr<UpgradeSheetPage> m_sheet;
    QString m_picked; // what the file picker answers

    PcHomeController *home() const { return m_home.get(); }
    UpgradeWidget *view() const { return m_sheet->upgradeWidget(); }
    UpgradeDropArea *dropArea() const { return view()->dropArea(); }

    // Writes into the store's own directory and returns the full path. A failed open or a short
    // write gives an empty string instead, which pick() would pass on as if the picker had been
    // cancelled.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_store->box->path() + QLatin1Char('/') + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    // Two stored miners, both selected, then the sheet opened over them.
    void openSheet()
    {
        QList<MachineLogModel> rows;
        for (int i = 1; i <= 2; ++i) {
            MachineLogModel row;
            row.ip = QStringLiteral("127.74.9.%1").arg(i);
            row.dna = QStringLiteral("dna-%1").arg(i);
            row.placeId = m_store->places->currentPlaceId();
            rows << row;
        }
        // The rows must be stored before onInit() and onReady(), because the loop below takes rows
        // 0 and 1 from the data source without waiting for a load.
        m_store->logDao->saveBatchMachineLog(rows);
        home()->onInit();
        home()->onReady();
        // Select adds to the selection and Rows widens it to the full row; a clearing flag would
        // leave just the second miner, and the size check would see 1 instead of 2.
        for (int row = 0; row < 2; ++row)
            home()->dataGridController()->select(home()->dataSource()->index(row, PcTableDataSource::Ip),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(home()->multipleMap().size(), 2);
        m_sheet = std::make_unique<UpgradeSheetPage>(home()->operations()->upgrade());
        m_sheet->resize(900, 700);
        m_sheet->show();
    }

    // Picks a file through the sheet's upload button and waits until it is prepared.
    void pick(const QString &path)
    {
        // Set before the click, because the picker callback reads m_picked and answers while the
        // click is still being handled.
        m_picked = path;
        QTest::mouseClick(dropArea()->uploadButton(), Qt::LeftButton);
        // Preparation finishes through the event loop, which this wait keeps running. When the
        // file was refused or the picker cancelled, nothing is loading and the wait ends at once.
        QTRY_VERIFY_WITH_TIMEOUT(!home()->operations()->upgrade()->isLoading(), kLimitMs);
    }

    // Delivers one drag event straight to the drop area, at its centre. Types other than DragEnter
    // and Drop are sent as a leave, which carries no data, so the paths are ignored then.
    // sendEvent() returns after the event is handled, so the mime data on the stack outlives its
    // use.
    void sendDrag(QEvent::Type type, const QStringList &paths)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        mime.setUrls(urls);
        const QPoint at = dropArea()->rect().center();
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(dropArea(), &event);
        } else if (type == QEvent::Drop) {
            QDropEvent event(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(dropArea(), &event);
        } else {
            QDragLeaveEvent event;
            QCoreApplication::sendEvent(dropArea(), &event);
        }
    }

    QStringList alertMessages() const
    {
        QStringList messages;
        for (const ScriptedDialogs::Question &q : m_dialogs->questions()) {
            if (q.kind == ScriptedDialogs::Kind::Alert)
                messages << q.message;
        }
        return messages;
    }

private slots:
    void initTestCase() { AppLocale::apply(QStringLiteral("en")); }

    void init()
    {
        m_store = std::make_unique<FarmStore>();
        QVERIFY(m_store->isValid());
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_loading = std::make_unique<RecordingLoading>();
        m_home =
            std::make_unique<PcHomeController>(m_store->places.get(), m_store->logDao.get(), m_store->scanIpDao.get());
        m_picked.clear();
        // The callback reads m_picked when it is called, not when it is installed, so one
        // installation serves several picks in a test. An empty m_picked plays the operator
        // cancelling the picker.
        m_home->operations()->upgrade()->setFilePicker(
            [this](std::function<void(const QString &)> chosen) { chosen(m_picked); });
        openSheet();
    }

    void cleanup()
    {
        // Reverse of the order in init(): the sheet works on an operation of the home controller,
        // and the controller was given raw pointers into the store, so each goes before what it
        // uses.
        m_sheet.reset();
        m_home.reset();
        // Checked after the controller is gone, so that calls made during its teardown are
        // counted, and while m_loading still exists.
        QCOMPARE(m_loading->unbalancedShows(), 0);
        m_loading.reset();
        m_dialogs.reset();
        m_store.reset();
        AppLocale::apply(QStringLiteral("en"));
    }

    // Picked or dropped, only "kfw" files (any case) are read; a cancelled picker changes nothing.
    void onlyFirmwareFilesAreTaken_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<bool>("taken");
        QTest::newRow("picked kfw") << QStringLiteral("fw.kfw") << false << true;
        QTest::newRow("picked other type") << QStringLiteral("fw.bin") << false << false;
        QTest::newRow("dropped upper case") << QStringLiteral("fw.KFW") << true << true;
        // The name contains kfw but ends in bin: the last suffix decides, not a match anywhere in
        // the name.
        QTest::newRow("dropped other type") << QStringLiteral("fw.kfw.bin") << true << false;
        QTest::newRow("picker cancelled") << QString() << false << false;
    }
    void onlyFirmwareFilesAreTaken()
    {
        QFETCH(QString, name);
        QFETCH(bool, dropped);
        QFETCH(bool, taken);
        const QString path = name.isEmpty() ? QString() : writeFile(name, QByteArray(3000, 'x'));
        if (dropped) {
            sendDrag(QEvent::DragEnter, {path});
            // Holds for the bin row as well: the drag state does not look at the file type, which
            // is judged at the drop.
            QVERIFY(dropArea()->isDragging());
            sendDrag(QEvent::Drop, {path});
            QVERIFY(!dropArea()->isDragging());
            QTRY_VERIFY_WITH_TIMEOUT(!home()->operations()->upgrade()->isLoading(), kLimitMs);
        } else {
            pick(path);
        }
        QCOMPARE(home()->operations()->upgrade()->fileName(), taken ? name : QString());
        QCOMPARE(home()->operations()->upgrade()->commandList().size(), taken ? 3 : 0);
        QCOMPARE(dropArea()->fileNameLabel()->isVisible(), taken);
        QCOMPARE(dropArea()->uploadButton()->isVisible(), !taken);
        QCOMPARE(m_loading->count(RecordingLoading::Call::Show), taken ? 1 : 0);
        QCOMPARE(m_loading->count(RecordingLoading::Call::Success), taken ? 1 : 0);
        // Cancelling is no refusal: with an empty name no alert may appear, while fw.bin and
        // fw.kfw.bin each give exactly one.
        const bool refused = !taken && !name.isEmpty();
        QCOMPARE(alertMessages(),
                 refused ? QStringList{QStringLiteral("Upgrade file extension type is wrong")} : QStringList{});
    }

    // Only one local file puts the area in the drag state; leaving ends it.
    void dragState()
    {
        const QString a = writeFile(QStringLiteral("a.kfw"), "a");
        const QString b = writeFile(QStringLiteral("b.kfw"), "b");
        // Fetched once and used after several events, which relies on the area switching this
        // effect on and off; QWidget::setGraphicsEffect() would delete it if another were
        // installed.
        auto *fade = qobject_cast<QGraphicsOpacityEffect *>(dropArea()->graphicsEffect());
        QVERIFY(fade);
        sendDrag(QEvent::DragEnter, {a, b});
        QVERIFY(!dropArea()->isDragging());
        sendDrag(QEvent::DragEnter, {a});
        QVERIFY(dropArea()->isDragging());
        QVERIFY(fade->isEnabled());
        QCOMPARE(fade->opacity(), UpgradeDropArea::kDraggingOpacity);
        sendDrag(QEvent::DragLeave, {});
        QVERIFY(!dropArea()->isDragging());
        QVERIFY(!fade->isEnabled());
        QVERIFY(home()->operations()->upgrade()->fileName().isEmpty());
    }

    // "Upgrade" works only with commands prepared: not before a file, not for an empty file
    // (refused with its reason), not after the clear icon, nor for a file that cannot be read.
    void upgradeButtonNeedsPreparedCommands()
    {
        QPushButton *upgrade = view()->upgradeButton();
        QVERIFY(!upgrade->isEnabled());
        QCOMPARE(view()->sendTo()->toPlainText(), QStringLiteral("Send To: 127.74.9.1 , 127.74.9.2"));
        QVERIFY(view()->sendTo()->isReadOnly());

        pick(writeFile(QStringLiteral("empty.kfw"), QByteArray()));
        QCOMPARE(alertMessages().size(), 1);
        QVERIFY(home()->operations()->upgrade()->fileName().isEmpty());
        QVERIFY(!upgrade->isEnabled());

        // The name holds markup to show that the label prints it literally. The second tag has no
        // slash, since a slash would split the name into a directory and a file. The 1301 bytes
        // are expected as 2 commands.
        pick(writeFile(QStringLiteral("<b>fw<b>.kfw"), QByteArray(1301, '\x5a')));
        QVERIFY(upgrade->isEnabled());
        QCOMPARE(home()->operations()->upgrade()->commandList().size(), 2);
        QCOMPARE(dropArea()->fileNameLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(dropArea()->fileNameLabel()->text(), QStringLiteral("<b>fw<b>.kfw"));

        // Cancelled confirmation: nothing starts.
        m_dialogs->answerConfirm(false);
        QTest::mouseClick(upgrade, Qt::LeftButton);
        QCOMPARE(m_dialogs->questions().last().title, QStringLiteral("Confirm upgrade?"));
        QVERIFY(!home()->operations()->upgrade()->isUpgrading());
        QVERIFY(home()->operations()->upgrade()->results().isEmpty());

        QTest::mouseClick(dropArea()->clearButton(), Qt::LeftButton);
        QVERIFY(home()->operations()->upgrade()->fileName().isEmpty() &&
                home()->operations()->upgrade()->commandList().isEmpty());
        QVERIFY(!upgrade->isEnabled());
        QVERIFY(dropArea()->uploadButton()->isVisible());

        // This path was never created, so the failure is reported through the loading indicator:
        // one Error, then a Dismiss as the last call.
        pick(m_store->box->path() + QStringLiteral("/gone.kfw"));
        QVERIFY(!upgrade->isEnabled());
        QVERIFY(home()->operations()->upgrade()->fileName().isEmpty());
        QCOMPARE(m_loading->count(RecordingLoading::Call::Error), 1);
        QCOMPARE(m_loading->entries().last().call, RecordingLoading::Call::Dismiss);
    }

    // A file far beyond any firmware (here a sparse 257 MiB one) or an empty one is refused
    // before it is read, with a message in the operator's language, and the file loaded before
    // stays.
    void wrongSizedFileIsRefused_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("message");
        // One MiB past the limit: 256 MiB plus 1,048,576 bytes is 257 MiB.
        const qint64 huge = FirmwareUpload::kMaxFileSize + 1024 * 1024;
        QTest::newRow("en, too large") << QStringLiteral("en") << huge
                                       << QStringLiteral("The file is larger than 256 MiB: no firmware is that large. "
                                                         "Please check the file you chose");
        QTest::newRow("zh, too large") << QStringLiteral("zh") << huge
                                       << QStringLiteral("文件超过 256 MiB, 不可能是固件, 请检查所选文件");
        QTest::newRow("en, empty") << QStringLiteral("en") << qint64(0)
                                   << QStringLiteral("The file is empty (0 bytes): it holds no firmware. "
                                                     "Please check the file you chose");
        QTest::newRow("zh, empty") << QStringLiteral("zh") << qint64(0)
                                   << QStringLiteral("文件为空 (0 字节), 不含固件, 请检查所选文件");
    }
    void wrongSizedFileIsRefused()
    {
        QFETCH(QString, language);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        // A good file is loaded first, so the checks at the end can show that the refusal left it
        // in place. The log is then cleared, because this load made its own Show and Success
        // entries.
        pick(writeFile(QStringLiteral("fw.kfw"), QByteArray(100, 'f')));
        QVERIFY(view()->upgradeButton()->isEnabled());
        m_loading->clear();

        // Switched after the first file, so the alert must use the language in force when the file
        // is dropped.
        AppLocale::apply(language);
        const QString path = m_store->box->path() + QStringLiteral("/image.kfw");
        {
            // resize() sets the length without writing the bytes, so 257 MiB costs little where
            // the file system supports sparse files. The block closes the file before it is
            // dropped.
            QFile sparse(path);
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            QVERIFY(sparse.resize(size));
        }
        sendDrag(QEvent::DragEnter, {path});
        sendDrag(QEvent::Drop, {path});
        // Removed directly after the drop with no wait: the refusal has to be complete by then,
        // since the alert is checked without running the event loop.
        QVERIFY(QFile::remove(path));
        QCOMPARE(alertMessages(), QStringList{message});
        QVERIFY(m_loading->entries().isEmpty());
        QCOMPARE(home()->operations()->upgrade()->fileName(), QStringLiteral("fw.kfw"));
        QVERIFY(view()->upgradeButton()->isEnabled());
    }

    // One block per miner in the order they started, updated in place; replies are plain
    // text, failures are marked and the "no response" marker reads in the operator's language.
    void responseList()
    {
        FirmwareUpload *upload = home()->operations()->upgrade()->firmwareUpload();
        UpgradeResponseList *list = view()->responseList();
        // The second miner starts first, so the block order shows start order rather than address
        // order.
        upload->_upgradeBegin(deviceText(QStringLiteral("127.74.9.2")));
        upload->_upgradeBegin(deviceText(QStringLiteral("127.74.9.1")));
        QCOMPARE(list->blockCount(), 2);
        QCOMPARE(list->ipLabel(0)->text(), QStringLiteral("127.74.9.2"));
        QCOMPARE(list->valueLabel(1)->text(), QStringLiteral("Upgrading now..."));
        QVERIFY(!list->valueLabel(1)->property(UpgradeResponseList::kFailureProperty).toBool());

        const QString reply = QStringLiteral("STATUS=E,Msg=<a href='x'>upgrade failed</a>");
        // Replies come in the opposite order, .1 before .2, yet block 0 must stay with .2: they
        // are matched by address, not by position. The first reply contains a link, which must
        // show as typed characters.
        upload->_parseUpgradeResult({resultText(QStringLiteral("127.74.9.1"), reply),
                                     resultText(QStringLiteral("127.74.9.2"), QStringLiteral("未响应"))});
        QCOMPARE(list->blockCount(), 2);
        QCOMPARE(list->ipLabel(0)->text(), QStringLiteral("127.74.9.2"));
        QCOMPARE(list->valueLabel(0)->text(), QStringLiteral("No response"));
        QCOMPARE(list->valueLabel(1)->text(), reply);
        for (int i = 0; i < 2; ++i) {
            QVERIFY(list->valueLabel(i)->property(UpgradeResponseList::kFailureProperty).toBool());
            QCOMPARE(list->valueLabel(i)->textFormat(), Qt::PlainText);
            QVERIFY(list->valueLabel(i)->textInteractionFlags() & Qt::TextSelectableByMouse);
        }
        AppLocale::apply(QStringLiteral("zh"));
        // Blocks already on show are translated again without a new result; the retry allows for
        // an update that arrives through the event loop.
        QTRY_COMPARE(list->valueLabel(0)->text(), QStringLiteral("未响应"));
        QTRY_VERIFY(view()->sendTo()->toPlainText().startsWith(QStringLiteral("发送到: ")));
    }

    // Closing the sheet forgets the file, its commands, the states and the targets; a file
    // still being prepared is dropped and the indicator goes.
    void closeDialogResets()
    {
        pick(writeFile(QStringLiteral("fw.kfw"), QByteArray(5000, 'f')));
        home()->operations()->upgrade()->firmwareUpload()->_upgradeBegin(deviceText(QStringLiteral("127.74.9.1")));
        QVERIFY(!home()->operations()->upgrade()->sendToText().isEmpty());

        // pickFile() is called directly, since pick() would wait until the preparation is over,
        // and here the sheet must close while it is still running.
        m_picked = writeFile(QStringLiteral("next.kfw"), QByteArray(5000, 'n'));
        home()->operations()->upgrade()->pickFile();
        QVERIFY(home()->operations()->upgrade()->isLoading());
        home()->closeDialog();

        QVERIFY(!home()->operations()->upgrade()->isLoading());
        QCOMPARE(m_loading->unbalancedShows(), 0);
        QVERIFY(home()->operations()->upgrade()->fileName().isEmpty());
        QVERIFY(home()->operations()->upgrade()->commandList().isEmpty());
        QVERIFY(home()->operations()->upgrade()->results().isEmpty());
        QVERIFY(home()->operations()->upgrade()->sendToText().isEmpty());
        QVERIFY(dropArea()->uploadButton()->isVisible());
        QVERIFY(view()->sendTo()->toPlainText().isEmpty());
        QVERIFY(!view()->upgradeButton()->isEnabled());
        QCOMPARE(view()->responseList()->blockCount(), 0);
        // The preparation that was cut off never comes back.
        QTRY_VERIFY_WITH_TIMEOUT(
            home()->operations()->upgrade()->firmwareUpload()->findChildren<QFutureWatcherBase *>().isEmpty(),
            kLimitMs);
        // With the watchers gone, one more pass delivers events still queued, so a late result
        // would show up in the two checks below.
        QCoreApplication::processEvents();
        QVERIFY(home()->operations()->upgrade()->fileName().isEmpty());
        QVERIFY(home()->operations()->upgrade()->commandList().isEmpty());
    }
};

QTEST_MAIN(TestUpgradeSheet)
#include "test_upgrade_sheet.moc"
