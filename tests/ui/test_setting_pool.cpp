/*
 * Drives the pool settings through real widgets and checks what reaches the place service, the
 * cache and the log. An add or edit runs from openPoolSheet() to a PoolSheetPage bound to the
 * controller's form, and from its Save button to the stored pool list. The controller announces a
 * sheet by signal, so the tests catch that with a spy and build the page themselves. The page of
 * cards is filled from the same list, and its texts and tooltips are searched for the passwords.
 */
#include "setting_fixture.h"

#include "feedback/recording_loading.h"
#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "mvvm/pc_setting/pool/pool_card.h"
#include "mvvm/pc_setting/pool/pool_setting.h"
#include "mvvm/pc_setting/pool/pool_sheet_page.h"
#include "service/place_service.h"
#include "utils/hi_cache.h"
#include "widget/text_form_widget.h"
#include "widget/text_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

using C = PcSettingController;

// Only id, name and password vary. The worker is derived from the name, so "First" gives
// "worker-First", which the edit test expects to find in the sheet.
PoolModel makePool(const QString &id, const QString &name, const QString &password)
{
    return PoolModel{id,
                     name,
                     QStringLiteral("worker-") + name,
                     QStringLiteral("stratum+tcp://a.example:3333"),
                     QStringLiteral("stratum+tcp://b.example:3333"),
                     QStringLiteral("stratum+tcp://c.example:3333"),
                     password};
}

} // namespace

// The pool category of the settings against a sandboxed store: the sheet, the controller's
// add / edit / delete and the page of cards.
class TestSettingPool final : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingFixture> m_fixture;

    PlaceService *places() const { return m_fixture->store->places.get(); }
    // Reads the raw cached text rather than the service's list, so a test can tell that nothing
    // was written at all. A key that was never written comes back as an empty string.
    QString storedPools() const
    {
        return HiCache::getInstance()->getString(QString(HiCache::poolSettingKey)).value_or(QString());
    }
    // Fills the open sheet's inputs as the operator types them.
    static void fill(PoolSheetPage &sheet, const QMap<QString, QString> &texts)
    {
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            QLineEdit *edit = sheet.input(it.key())->lineEdit();
            // The edit sheet opens with its inputs filled, and typed keys would be added to that
            // text.
            edit->clear();
            // Key clicks pass through the line edit's own key handling, which setText() would
            // skip, so read-only state and textEdited signals count as they do for an operator.
            QTest::keyClicks(edit, it.value());
        }
    }
    static QMap<QString, QString> validInputs()
    {
        return {{C::kFieldName, QStringLiteral("North")},
                {C::kFieldWorker, QStringLiteral("farm.w1")},
                {C::kFieldPool1, QStringLiteral("stratum+tcp://p1.example:3333")},
                {C::kFieldPool2, QStringLiteral("stratum+tcp://p2.example:3333")},
                {C::kFieldPool3, QStringLiteral("stratum+tcp://p3.example:3333")},
                {C::kFieldPassword, QStringLiteral("s3cr3t-pass")}};
    }

private slots:
    void initTestCase() { AppLocale::apply(QStringLiteral("en")); }
    // Qt Test calls this before each test function and again for each data row, so every row
    // starts from a fixture of its own.
    void init()
    {
        m_fixture = std::make_unique<SettingFixture>();
        QVERIFY(m_fixture->store->isValid());
    }
    void cleanup()
    {
        // settled() has to be asked while the fixture still exists, so it comes before the reset.
        QVERIFY(m_fixture->settled());
        m_fixture.reset();
    }

    void addThenEditKeepsIdAndPosition();
    void separatorsAreRefused_data();
    void separatorsAreRefused();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void cardsShowPoolsButNeverThePassword();
};

void TestSettingPool::addThenEditKeepsIdAndPosition()
{
    // Seeded straight through the service with a known id, so it sits at index 0 and the pool
    // added by the sheet lands at index 1.
    places()->pools()->addPool(makePool(QStringLiteral("first"), QStringLiteral("First"), QStringLiteral("x")));
    QSignalSpy sheets(m_fixture->controller.data(), &C::sheetRequested);
    QSignalSpy closes(m_fixture->controller.data(), &C::closeSheetRequested);

    m_fixture->controller->pools()->openPoolSheet();
    QCOMPARE(sheets.size(), 1);
    QCOMPARE(sheets.at(0).at(0).toString(), C::kPoolSheet);
    {
        // The inner scope destroys this page before the next openPoolSheet(), so only one page at
        // a time is bound to the shared form.
        PoolSheetPage sheet(m_fixture->controller.data());
        QCOMPARE(sheet.saveButton()->text(), QStringLiteral("Save"));
        QVERIFY(!sheet.input(C::kFieldName)->lineEdit()->isReadOnly());
        QCOMPARE(sheet.input(C::kFieldPassword)->lineEdit()->echoMode(), QLineEdit::Password);
        fill(sheet, validInputs());
        sheet.saveButton()->click();
    }
    QCOMPARE(places()->pools()->poolList().size(), 2);
    const PoolModel added = places()->pools()->poolList().at(1);
    QCOMPARE(added.id->size(), 32);
    QCOMPARE(added.name, QStringLiteral("North"));
    QCOMPARE(added.worker, QStringLiteral("farm.w1"));
    QCOMPARE(added.pool3, QStringLiteral("stratum+tcp://p3.example:3333"));
    QCOMPARE(added.password, QStringLiteral("s3cr3t-pass"));
    QCOMPARE(closes.size(), 1);
    QCOMPARE(m_fixture->loading->count(RecordingLoading::Call::Success), 1);
    // The form belongs to the controller and outlives the page, so text left in it, the password
    // included, could turn up in the next sheet.
    for (const QString &field : m_fixture->controller->pools()->poolForm()->fields())
        QVERIFY2(m_fixture->controller->pools()->poolForm()->text(field).isEmpty(), qPrintable(field));

    // Editing the first pool: its inputs come filled, the name cannot change.
    m_fixture->controller->pools()->openPoolSheet(places()->pools()->poolList().at(0));
    {
        PoolSheetPage sheet(m_fixture->controller.data());
        QCOMPARE(sheet.saveButton()->text(), QStringLiteral("Change"));
        QVERIFY(sheet.input(C::kFieldName)->lineEdit()->isReadOnly());
        QCOMPARE(sheet.input(C::kFieldWorker)->text(), QStringLiteral("worker-First"));
        fill(sheet, {{C::kFieldWorker, QStringLiteral("farm.w2")}, {C::kFieldPassword, QStringLiteral("n3w-pass")}});
        // A name slipped into the form anyway is not taken: triggers refer to the pool by name.
        m_fixture->controller->pools()->poolForm()->setText(C::kFieldName, QStringLiteral("Renamed"));
        sheet.saveButton()->click();
    }
    QCOMPARE(places()->pools()->poolList().size(), 2);
    const PoolModel edited = places()->pools()->poolList().at(0);
    // Id and index stay, and the name is still First although the form said Renamed when Save was
    // clicked.
    QCOMPARE(edited.id, QStringLiteral("first"));
    QCOMPARE(edited.name, QStringLiteral("First"));
    QCOMPARE(edited.worker, QStringLiteral("farm.w2"));
    QCOMPARE(edited.password, QStringLiteral("n3w-pass"));
    QCOMPARE(places()->pools()->poolList().at(1), added);
    QVERIFY(!m_fixture->controller->pools()->editingPool());
    QCOMPARE(closes.size(), 2);

    // What the store holds survives a restart in the same order.
    m_fixture->store->box->restart();
    // A second service over the same dao has to load its list from the store, while places() still
    // holds the live one, so this sets stored data against memory.
    PlaceService reloaded(m_fixture->store->scanIpDao.get());
    reloaded.init();
    QCOMPARE(reloaded.pools()->poolList(), places()->pools()->poolList());

    // The edit is logged, its password is not.
    const QString log = m_fixture->store->box->logText();
    QVERIFY(log.contains(QStringLiteral("] 编辑矿池  {\"id\":\"first\",\"name\":\"First\"")));
    QVERIFY(!log.contains(QStringLiteral("n3w-pass")));
    QVERIFY(!log.contains(QStringLiteral("s3cr3t-pass")));
}

void TestSettingPool::separatorsAreRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("comma in worker") << C::kFieldWorker << "farm,w1" << false;
    QTest::newRow("bar in worker") << C::kFieldWorker << "farm|w1" << false;
    QTest::newRow("bar in pool 1") << C::kFieldPool1 << "stratum+tcp://a|b:3333" << false;
    QTest::newRow("comma in pool 2") << C::kFieldPool2 << "stratum+tcp://a,b:3333" << false;
    // A text made of the separator alone is refused with the same message, not taken for an empty
    // field.
    QTest::newRow("lone comma in pool 3") << C::kFieldPool3 << "," << false;
    QTest::newRow("comma in password") << C::kFieldPassword << "pa,ss" << false;
    QTest::newRow("bar in password") << C::kFieldPassword << "pa|ss" << false;
    QTest::newRow("name may hold both") << C::kFieldName << "North, main | A" << true;
    QTest::newRow("worker with dots and dashes") << C::kFieldWorker << "farm.w1_2-x" << true;
    QTest::newRow("password with symbols") << C::kFieldPassword << "p@ss:w;rd!" << true;
}

void TestSettingPool::separatorsAreRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    const PoolModel stored = makePool(QStringLiteral("kept"), QStringLiteral("Kept"), QStringLiteral("x"));
    places()->pools()->addPool(stored);
    const QString before = storedPools();

    // Adding.
    m_fixture->controller->pools()->openPoolSheet();
    QMap<QString, QString> inputs = validInputs();
    inputs[field] = text;
    {
        PoolSheetPage sheet(m_fixture->controller.data());
        fill(sheet, inputs);
        // The error must already be there after typing, before Save is clicked.
        QCOMPARE(sheet.input(field)->errorText().isEmpty(), accepted);
        if (!accepted)
            QCOMPARE(sheet.input(field)->errorText(), QStringLiteral("Must not contain \",\" or \"|\""));
        sheet.saveButton()->click();
    }
    QCOMPARE(places()->pools()->poolList().size(), accepted ? 2 : 1);
    if (!accepted) {
        QCOMPARE(storedPools(), before);
        // Neither a success nor an error notice is raised: the message at the input is the only
        // feedback.
        QCOMPARE(m_fixture->loading->entries().size(), 0);
    }

    // Editing (the name is not editable, so only the miners' fields matter here).
    if (field == C::kFieldName)
        return;
    m_fixture->controller->pools()->openPoolSheet(stored);
    m_fixture->controller->pools()->poolForm()->setText(field, text);
    // No page is built here: the text goes straight into the form and editPool() is called
    // directly, so the check must hold without the inputs' own validation.
    m_fixture->controller->pools()->editPool(stored);
    // With farm,w1 the stored pool must still equal the original; with farm.w1_2-x it must differ
    // from it.
    QCOMPARE(places()->pools()->poolList().at(0) == stored, !accepted);
}

void TestSettingPool::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void TestSettingPool::deleteAsksFirst()
{
    QFETCH(bool, confirmed);
    const PoolModel a = makePool(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("pw-of-a"));
    const PoolModel b = makePool(QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("pw-of-b"));
    places()->pools()->addPool(a);
    places()->pools()->addPool(b);

    // The answer is scripted first, because the question is asked and answered inside delPool().
    m_fixture->dialogs->answerConfirm(confirmed);
    m_fixture->controller->pools()->delPool(a);

    QCOMPARE(m_fixture->dialogs->questions().size(), 1);
    const ScriptedDialogs::Question &q = m_fixture->dialogs->questions().at(0);
    QCOMPARE(q.kind, ScriptedDialogs::Kind::Confirm);
    QCOMPARE(q.title, QStringLiteral("Confirm to delete?"));
    QCOMPARE(q.message,
             QStringLiteral("Deleting the mining pool will not affect devices currently using this configuration"));
    // The parentheses around the second list keep its comma from splitting the macro's arguments.
    QCOMPARE(places()->pools()->poolList(), confirmed ? QList<PoolModel>{b} : (QList<PoolModel>{a, b}));
    QCOMPARE(m_fixture->loading->count(RecordingLoading::Call::Success), confirmed ? 1 : 0);
    const QString log = m_fixture->store->box->logText();
    QCOMPARE(log.contains(QStringLiteral("] 删除矿池  {\"id\":\"a\"")), confirmed);
    QVERIFY(!log.contains(QStringLiteral("pw-of-a")));
}

void TestSettingPool::cardsShowPoolsButNeverThePassword()
{
    PoolSetting page(m_fixture->controller.data());
    page.resize(700, 600);
    QCOMPARE(page.cardCount(), 0);
    // The page is never shown, so isVisible() would be false for everything in it; isHidden()
    // tells whether the label itself was hidden.
    QVERIFY(!page.emptyText()->isHidden());
    QCOMPARE(page.emptyText()->text(), QStringLiteral("No data"));

    const QString longUrl = QStringLiteral("stratum+tcp://") + QString(200, QLatin1Char('x')) + QStringLiteral(":3333");
    // One password has 2 characters and the other 20, so a mask that followed the length would
    // show. Neither may occur in a label, worker or URL, because the search below matches any part
    // of a text.
    PoolModel shortSecret = makePool(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("pw"));
    shortSecret.pool2 = longUrl;
    const PoolModel longSecret =
        makePool(QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a-much-longer-secret"));
    places()->pools()->addPool(shortSecret);
    places()->pools()->addPool(longSecret);
    // The pools went in through the service, so the controller is asked to refresh this category.
    // The cards are counted on the next line, with no event loop between, so the refresh has to be
    // synchronous.
    m_fixture->controller->update({C::kPoolSetting});
    QCOMPARE(page.cardCount(), 2);
    QVERIFY(page.emptyText()->isHidden());

    for (int i = 0; i < page.cardCount(); ++i) {
        PoolCard *card = page.card(i);
        QCOMPARE(card->height(), PoolCard::kHeight);
        const QString secret = *card->pool().password;
        // Every shown text and tooltip of the card: no password in it, whole or in part.
        QStringList shown;
        for (const TextWidget *text : card->findChildren<TextWidget *>())
            shown << text->text() << text->toolTip();
        for (const QLabel *label : card->findChildren<QLabel *>())
            shown << label->text() << label->toolTip();
        shown << card->toolTip();
        for (const QString &text : std::as_const(shown))
            QVERIFY2(!text.contains(secret), qPrintable(text));
        // The same bullets whatever the password's length.
        QCOMPARE(card->valueOf(QStringLiteral("Password: "))->text(), PoolCard::kPasswordMask);
        QCOMPARE(card->valueOf(QStringLiteral("Worker: "))->text(), *card->pool().worker);
    }
    QCOMPARE(page.card(0)->valueOf(QStringLiteral("Pool 2: "))->toolTip(), longUrl);

    // Edit opens the sheet on that pool; delete asks (here: cancelled).
    QSignalSpy sheets(m_fixture->controller.data(), &C::sheetRequested);
    page.card(1)->editButton()->click();
    QCOMPARE(sheets.size(), 1);
    QCOMPARE(m_fixture->controller->pools()->editingPool(), std::optional<PoolModel>(longSecret));
    QCOMPARE(m_fixture->controller->pools()->poolForm()->text(C::kFieldWorker), *longSecret.worker);

    // The delete is confirmed here, so card 0 goes and longSecret moves up to index 0.
    m_fixture->dialogs->answerConfirm(true);
    page.card(0)->deleteButton()->click();
    QCOMPARE(places()->pools()->poolList(), QList<PoolModel>{longSecret});
    QCOMPARE(page.cardCount(), 1);
    QCOMPARE(page.card(0)->pool(), longSecret);
}

// Provides main() with a QApplication, which the widgets need. The .moc include follows because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSettingPool)
#include "test_setting_pool.moc"
