#include "farm_store.h"

#include "feedback/dialogs.h"
#include "feedback/loading.h"
#include "feedback/recording_loading.h"
#include "i18n/app_locale.h"
#include "mvvm/pc_home/datasource/pc_table_data_source.h"
#include "mvvm/pc_home/widgets/sheet_page/detail_content.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <memory>

namespace {

// What a label, a message box or a tooltip shows for a text it was given with automatic
// format detection (Qt's default for all three).
QString shownByAutoText(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

bool hasLink(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return false;
    QTextDocument document;
    document.setHtml(text);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor())
                return true;
        }
    }
    return false;
}

struct ShownBox {
    bool found = false;
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    Qt::TextInteractionFlags flags;
};

} // namespace

// Texts that come from miners (field values of a stored status row, raw replies) reach the
// operator as the characters they are: markup is not rendered and nothing becomes a link.
class TestMinerTextPlain final : public QObject {
    Q_OBJECT

    std::unique_ptr<FarmStore> m_store;
    RecordingLoading m_loading;

    // Runs `open`, which shows a modal message box, and reads the box before closing it.
    static ShownBox readModalBox(const std::function<void()> &open)
    {
        ShownBox shown;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&shown] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown.found = true;
            if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
                shown.format = label->textFormat();
                shown.text = label->text();
                shown.flags = label->textInteractionFlags();
            }
            box->done(0);
        });
        poll.start();
        open();
        return shown;
    }

private slots:
    void initTestCase()
    {
        AppLocale::apply(QStringLiteral("en"));
        Loading::setBackend(&m_loading);
    }

    void cleanupTestCase() { Loading::setBackend(nullptr); }

    void init()
    {
        m_store = std::make_unique<FarmStore>();
        QVERIFY(m_store->isValid());
    }

    void cleanup() { m_store.reset(); }

    void detailShowsMinerValuesLiterally_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("bold") << QStringLiteral("<b>x</b>");
        QTest::newRow("link") << QStringLiteral("<a href='http://127.0.0.1'>y</a>");
    }
    void detailShowsMinerValuesLiterally()
    {
        QFETCH(QString, value);
        MachineLogModel row;
        row.ip = QStringLiteral("127.75.3.1");
        row.placeId = m_store->places->currentPlaceId();
        row.dna = value;
        row.ver = value;
        const qint64 id = m_store->logDao->saveMachineLog(row);
        DetailContent::DetailQuery query = [&value](const MachineLogModel &,
                                                    std::function<void(const QString &)> done) { done(value); };
        DetailContent detail(id, query, DetailContent::daoReader(m_store->logDao.get()));
        QCOMPARE(detail.shownValue(QStringLiteral("dna")), value);

        // The alert "内容" with the whole value, as the real message box shows it.
        Dialogs::setBackend(nullptr);
        const ShownBox box = readModalBox([&detail] { detail.showValue(QStringLiteral("ver")); });
        QVERIFY(box.found);
        QCOMPARE(box.text, value);
        QCOMPARE(box.format, Qt::PlainText);
        QVERIFY(!box.flags.testFlag(Qt::LinksAccessibleByMouse));

        // The raw reply of a fresh query.
        detail.requestLatest();
        QTRY_COMPARE(detail.rawReply(), value);
        QCOMPARE(detail.rawView()->toPlainText(), value);
    }

    void toolTipsShowTheirCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("scan time") << QStringLiteral("2023-11-14 22:13:20");
        QTest::newRow("abnormality") << QStringLiteral("Mining pool error, please check the mining pool settings");
        QTest::newRow("bold") << QStringLiteral("<b>x</b>");
        QTest::newRow("link") << QStringLiteral("<a href='http://127.0.0.1'>y</a>");
        QTest::newRow("entity and tag") << QStringLiteral("a &lt; b <i>c</i>");
    }
    void toolTipsShowTheirCharacters()
    {
        QFETCH(QString, text);
        const QString tip = PcTableDataSource::literalToolTip(text);
        QCOMPARE(shownByAutoText(tip), text);
        QVERIFY(!hasLink(tip));
    }
};

QTEST_MAIN(TestMinerTextPlain)
#include "test_miner_text_plain.moc"
