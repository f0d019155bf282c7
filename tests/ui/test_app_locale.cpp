/*
 * Checks the interface language through a stored choice, a fresh start and a live switch of open
 * widgets. Choices go in through AppLocale, and the outcome is read as the active code, as the
 * text Tr::t returns and as the value kept in HiCache. The sandbox's restart() empties the
 * settings cache but does not touch AppLocale, so the tests call initLocale() to play a new start,
 * and cleanup() sets English again. The last test waits on real widgets, since their texts may
 * change only once events run.
 */
#include "settings_sandbox.h"

#include "i18n/app_locale.h"
#include "i18n/tr.h"
#include "utils/hi_cache.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A view written the usual way: its texts are set in retranslate(), which runs again on
// every LanguageChange.
class ScanHeader final : public QWidget {
public:
    ScanHeader()
    {
        auto *layout = new QVBoxLayout(this);
        title = new QLabel(this);
        count = new QLabel(this);
        layout->addWidget(title);
        layout->addWidget(count);
        // A new widget gets no LanguageChange for the language already active, so the first texts
        // are set here; both labels must exist by now.
        retranslate();
    }
    QLabel *title;
    QLabel *count;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            retranslate();
        QWidget::changeEvent(event);
    }

private:
    void retranslate()
    {
        title->setText(Tr::t(QStringLiteral("开始扫描")));
        count->setText(Tr::t(QStringLiteral("IP段与总计"), {{QStringLiteral("ipSegment"), QStringLiteral("10.0.0.1-9")},
                                                            {QStringLiteral("count"), QStringLiteral("9")}}));
    }
};

// Reads the settings value, not the active language. An empty optional means no choice is stored,
// which differs from a stored "en".
std::optional<QString> storedLanguage()
{
    return HiCache::getInstance()->getString(HiCache::i18nKey);
}

} // namespace

// The interface language: what is stored under "i18n_key_", what a start applies, and a
// switch reaching every open view at once.
class TestAppLocale final : public QObject {
    Q_OBJECT

private slots:
    void init() { m_sandbox = std::make_unique<SettingsSandbox>(); }
    void cleanup()
    {
        AppLocale::apply(QStringLiteral("en"));
        m_sandbox.reset();
    }

    void startsInEnglishWithNothingStored();
    void choiceIsStoredAndSurvivesRestart_data();
    void choiceIsStoredAndSurvivesRestart();
    void systemChoiceFollowsTheSystemUntilRestart();
    void systemChoiceOnAnEnglishSystem();
    void unknownChoiceChangesNothing();
    void switchRetranslatesOpenViews();

private:
    std::unique_ptr<SettingsSandbox> m_sandbox;
};

void TestAppLocale::startsInEnglishWithNothingStored()
{
    // Starting from Chinese shows that initLocale() itself falls back to English; apply() stores
    // nothing, as the last check here confirms.
    AppLocale::apply(QStringLiteral("zh"));
    AppLocale::initLocale();
    QCOMPARE(AppLocale::language(), QStringLiteral("en"));
    QCOMPARE(Tr::t(QStringLiteral("类型")), QStringLiteral("Model"));
    QVERIFY(!storedLanguage());
}

void TestAppLocale::choiceIsStoredAndSurvivesRestart_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");
    QTest::newRow("zh") << QStringLiteral("zh") << QStringLiteral("型号");
    QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Model");
}

void TestAppLocale::choiceIsStoredAndSurvivesRestart()
{
    QFETCH(QString, code);
    QFETCH(QString, shown);
    AppLocale::changeLanguage(code);
    QCOMPARE(storedLanguage().value_or(QStringLiteral("<none>")), code);
    QCOMPARE(Tr::t(QStringLiteral("类型")), shown);
    QVERIFY(m_sandbox->logText().contains(QStringLiteral("切换语言 ") + code));

    // The other language is applied first because restart() leaves the active one alone. In the zh
    // row English is active before initLocale(), so zh can come back only from the INI file.
    AppLocale::apply(code == QLatin1String("zh") ? QStringLiteral("en") : QStringLiteral("zh"));
    m_sandbox->restart();
    AppLocale::initLocale();
    QCOMPARE(AppLocale::language(), code);
    QCOMPARE(Tr::t(QStringLiteral("类型")), shown);
    QVERIFY(m_sandbox->logText().contains(QStringLiteral("初始化语言完毕 ") + code));
}

void TestAppLocale::systemChoiceFollowsTheSystemUntilRestart()
{
    // A stored "en" gives followSystem() something to remove. The locale is passed in, so the
    // machine's own language plays no part.
    AppLocale::changeLanguage(QStringLiteral("en"));
    AppLocale::followSystem(QLocale(QStringLiteral("zh_CN")));
    QCOMPARE(AppLocale::language(), QStringLiteral("zh"));
    QCOMPARE(Tr::t(QStringLiteral("类型")), QStringLiteral("型号"));
    QVERIFY(!storedLanguage());

    // With no choice stored, the next start is English even though the system language was
    // Chinese.
    m_sandbox->restart();
    AppLocale::initLocale();
    QCOMPARE(AppLocale::language(), QStringLiteral("en"));
    QCOMPARE(Tr::t(QStringLiteral("类型")), QStringLiteral("Model"));
}

void TestAppLocale::systemChoiceOnAnEnglishSystem()
{
    AppLocale::changeLanguage(QStringLiteral("zh"));
    AppLocale::followSystem(QLocale(QStringLiteral("de_DE")));
    // A language without a table of its own reads English through the fallback.
    QCOMPARE(AppLocale::language(), QStringLiteral("de"));
    QCOMPARE(Tr::t(QStringLiteral("类型")), QStringLiteral("Model"));
    QVERIFY(!storedLanguage());
}

void TestAppLocale::unknownChoiceChangesNothing()
{
    // Chinese is chosen first so that keeping it can be told from falling back to English.
    AppLocale::changeLanguage(QStringLiteral("zh"));
    AppLocale::changeLanguage(QStringLiteral("klingon"));
    QCOMPARE(AppLocale::language(), QStringLiteral("zh"));
    QCOMPARE(storedLanguage().value_or(QStringLiteral("<none>")), QStringLiteral("zh"));
}

void TestAppLocale::switchRetranslatesOpenViews()
{
    AppLocale::apply(QStringLiteral("en"));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *header = new ScanHeader;
    auto *button = new QPushButton;
    // bindText() needs no changeEvent() in the view: the key stays tied to the button, and its
    // text follows later switches.
    Tr::bindText(button, QStringLiteral("重新扫描"));
    layout->addWidget(header);
    layout->addWidget(button);
    // A hidden view hears the switch too, and is right when it is shown later.
    QWidget hidden;
    auto *hiddenLabel = new QLabel(&hidden);
    Tr::bindText(hiddenLabel, QStringLiteral("设置"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(header->title->text(), QStringLiteral("Start searching"));
    QCOMPARE(button->text(), QStringLiteral("Rescan"));

    AppLocale::changeLanguage(QStringLiteral("zh"));
    QTRY_COMPARE(header->title->text(), QStringLiteral("开始扫描"));
    QTRY_COMPARE(header->count->text(), QStringLiteral("IP段: [ 10.0.0.1-9 ] , 总计[ 9 ]"));
    QTRY_COMPARE(button->text(), QStringLiteral("重新扫描"));
    QTRY_COMPARE(hiddenLabel->text(), QStringLiteral("设置"));

    AppLocale::changeLanguage(QStringLiteral("en"));
    QTRY_COMPARE(header->title->text(), QStringLiteral("Start searching"));
    QTRY_COMPARE(header->count->text(), QStringLiteral("IP segment: [ 10.0.0.1-9 ] , count[ 9 ]"));
    QTRY_COMPARE(button->text(), QStringLiteral("Rescan"));
    QTRY_COMPARE(hiddenLabel->text(), QStringLiteral("Settings"));
}

QTEST_MAIN(TestAppLocale)
#include "test_app_locale.moc"
