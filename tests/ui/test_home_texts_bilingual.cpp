/*
 * Builds a pager, a table model and a detail view while one language is active, switches to the
 * other, and checks that the existing objects now give the new words. The data rows run this once
 * towards English and once towards Chinese, over three stored machine rows whose fields select the
 * words. A separate check scans the English translations for Han characters. The store is made
 * before each test and must outlive the model and the detail view, which read through its DAO.
 */
#include "farm_store.h"

#include "i18n/app_locale.h"
#include "i18n/translation_library.h"
#include "mvvm/pc_home/datasource/pc_table_data_source.h"
#include "mvvm/pc_home/widgets/custom_data_pager.h"
#include "mvvm/pc_home/widgets/sheet_page/detail_content.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using DS = PcTableDataSource;

// The words of the home page that used to stay in one language: they read in the language
// switched to, after the switch, without reopening anything.
class TestHomeTextsBilingual final : public QObject {
    Q_OBJECT

    std::unique_ptr<FarmStore> m_store;

    // Returns the id that the DAO gives for the stored row; the switching test uses the third one
    // to open its detail view.
    qint64 save(const QString &ip, const QString &protocol, const QString &mode)
    {
        MachineLogModel row;
        row.placeId = m_store->places->currentPlaceId();
        row.ip = ip;
        row.dna = QStringLiteral("dna-") + ip;
        row.ipProtocol = protocol;
        row.workmode = mode;
        row.tmax = QStringLiteral("80");
        return m_store->logDao->saveMachineLog(row);
    }

private slots:
    void init()
    {
        // The exact count of three rows checked later relies on the store holding no rows of its
        // own at this point.
        m_store = std::make_unique<FarmStore>();
        QVERIFY(m_store->isValid());
    }

    // QTest runs this after a failed comparison too, so a test that stops halfway still leaves
    // English set for the next one.
    void cleanup()
    {
        m_store.reset();
        AppLocale::apply(QStringLiteral("en"));
    }

    void switchedTexts_data()
    {
        QTest::addColumn<QString>("language");
        // The list is read by position, so both data rows need the same ten entries in the same
        // order; at() does not tolerate a missing one.
        QTest::addColumn<QStringList>("expected"); // total, yes, no, three modes, Row, Format,
                                                   // tmax label, first group
        QTest::newRow("en") << "en"
                            << QStringList{"Total: 1234",
                                           "Yes",
                                           "No",
                                           "Normal Mode",
                                           "High Performance Mode",
                                           "Power Mode",
                                           "Row",
                                           "Format",
                                           "Highest board temperature",
                                           "Identity"};
        QTest::newRow("zh") << "zh" << QStringList{"总计: 1234", "是",   "否",     "正常模式",       "高性能模式",
                                                   "Power模式",  "查询", "格式化", "算力板最高温度", "基本信息"};
    }

    void switchedTexts()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, expected);
        // Everything is made in the other language first.
        AppLocale::apply(language == QLatin1String("en") ? QStringLiteral("zh") : QStringLiteral("en"));
        // The fields pick the words: D must read as yes and S as no, while modes 0, 1 and 2 must
        // give the three mode names in that order.
        save(QStringLiteral("10.0.0.1"), QStringLiteral("D"), QStringLiteral("0"));
        save(QStringLiteral("10.0.0.2"), QStringLiteral("S"), QStringLiteral("1"));
        const qint64 id = save(QStringLiteral("10.0.0.3"), QString(), QStringLiteral("2"));

        CustomDataPager pager;
        pager.setTotalCount(1234);
        DS model;
        // The model gets a plain pointer while m_store keeps ownership. Both readers are locals of
        // this function, so they are gone before cleanup() resets the store.
        model.setMachineLogDao(m_store->logDao.get());
        model.loadPage(1, 15);
        QCOMPARE(model.rowCount(), 3);
        // Shared by reference with the lambda below, so flipping it later changes the next answer:
        // empty text now, "R" afterwards. It is declared before the detail view and therefore
        // outlives it.
        bool raw = false;
        DetailContent detail(
            id, [&raw](const MachineLogModel &, std::function<void(const QString &)> done) { done(raw ? "R" : ""); },
            DetailContent::daoReader(m_store->logDao.get()));
        // Attached after the load, so signals from loadPage() cannot satisfy the redraw check.
        QSignalSpy shown(&model, &QAbstractItemModel::dataChanged);

        AppLocale::apply(language);
        // Widgets hear of the switch through a posted event.
        QTRY_COMPARE(pager.findChild<QLabel *>(QStringLiteral("pager_total"))->text(), expected.at(0));
        QVERIFY(shown.size() >= 1); // the grid is told to redraw its words
        QCOMPARE(model.index(0, DS::Protocol).data().toString(), expected.at(1));
        QCOMPARE(model.index(1, DS::Protocol).data().toString(), expected.at(2));
        QCOMPARE(model.index(0, DS::Workmode).data().toString(), expected.at(3));
        QCOMPARE(model.index(1, DS::Workmode).data().toString(), expected.at(4));
        QCOMPARE(model.index(2, DS::Workmode).data().toString(), expected.at(5));
        // Position 6 is the caption while the request has brought no text; position 7 is checked
        // last, once there is some.
        QCOMPARE(detail.requestButton()->text(), expected.at(6));
        QCOMPARE(detail.shownLabel(QStringLiteral("tmax")), expected.at(8));
        QCOMPARE(detail.groupTitles().value(0), expected.at(9));
        // The flag alone changes nothing until the lambda is asked again. It calls done before
        // returning, which is why the new caption is compared without a wait.
        raw = true;
        detail.requestLatest();
        QCOMPARE(detail.requestButton()->text(), expected.at(7));
    }

    // No English text carries Chinese left over from its key.
    void englishTextsAreEnglish()
    {
        // One Han character anywhere in a value is enough to fail. Keys are not tested, only
        // printed, so that the entry can be found; the first bad entry ends the test.
        static const QRegularExpression han(QStringLiteral("\\p{Han}"));
        const QHash<QString, QString> &en = TranslationLibrary::enUs();
        for (auto it = en.cbegin(); it != en.cend(); ++it)
            QVERIFY2(!han.match(it.value()).hasMatch(), qPrintable(it.key() + QStringLiteral(" -> ") + it.value()));
    }
};

QTEST_MAIN(TestHomeTextsBilingual)
#include "test_home_texts_bilingual.moc"
