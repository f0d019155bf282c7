/*
 * Follows an address from the confirmation question to the browser without starting one. Each row
 * gives the address, the scripted answer and whether the opener succeeds; confirmAndOpen() then
 * runs with an opener that only records URLs. The returned outcome, the recorded URLs and the
 * recorded dialogs have to agree with each other. The last test checks the two messages on their
 * own in both languages.
 */
#include "feedback/external_link.h"
#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"
#include "i18n/tr.h"

#include <QTest>

// Opening an address in the browser: the operator confirms the exact address first, only web
// addresses leave the program, and an address that could not be opened is reported.
class TestExternalLink final : public QObject {
    Q_OBJECT

private slots:
    // Runs after each data row, also when a check in it failed, so a Chinese row cannot leak its
    // language into the next.
    void cleanup() { AppLocale::apply(QStringLiteral("en")); }

    void confirmThenOpen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("answer"); // -1: no question expected, 0: declined, 1: accepted
        // What the fake opener returns; it has no effect in rows where the opener is never called.
        QTest::addColumn<bool>("platformOpens");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("failureShown");

        const int opened = int(ExternalLink::Outcome::Opened);
        const int declined = int(ExternalLink::Outcome::Declined);
        const int notOpened = int(ExternalLink::Outcome::NotOpened);
        const QString miner = QStringLiteral("http://127.107.0.9");
        QTest::newRow("accepted") << "en" << miner << 1 << true << miner << opened << false;
        QTest::newRow("accepted, Chinese") << "zh" << miner << 1 << true << miner << opened << false;
        QTest::newRow("declined") << "en" << miner << 0 << true << miner << declined << false;
        // The opener is called once and reports failure, so the operator sees two dialogs: the
        // question and then an alert.
        QTest::newRow("opener fails") << "en" << miner << 1 << false << miner << notOpened << true;
        QTest::newRow("opener fails, Chinese") << "zh" << miner << 1 << false << miner << notOpened << true;
        // What the operator reads is what the browser gets: markup and look-alike letters
        // stay encoded, so the message can only show the real address.
        QTest::newRow("markup in the path")
            << "en" << QStringLiteral("https://127.107.0.9/<b>ok</b>") << 1 << true
            << QStringLiteral("https://127.107.0.9/%3Cb%3Eok%3C/b%3E") << opened << false;
        // The first letter of this host only looks like a Latin "a". In encoded form the host
        // starts with "xn--", which cannot be mistaken for the familiar name.
        QTest::newRow("look-alike host") << "en" << QStringLiteral("https://аpple.example/") << 1 << true
                                         << QStringLiteral("https://xn--pple-43d.example/") << opened << false;
        // Other schemes would start something on this computer: refused without asking.
        QTest::newRow("local file") << "en" << QStringLiteral("file:///etc/passwd") << -1 << true
                                    << QStringLiteral("file:///etc/passwd") << notOpened << true;
        QTest::newRow("script") << "en" << QStringLiteral("javascript:alert(1)") << -1 << true
                                << QStringLiteral("javascript:alert(1)") << notOpened << true;
        // The line break is shown as a space, so an address cannot spread over several lines of
        // the message.
        QTest::newRow("not an address, line breaks dropped") << "en" << QStringLiteral("http://\nfake") << -1 << true
                                                             << QStringLiteral("http:// fake") << notOpened << true;
    }
    void confirmThenOpen()
    {
        QFETCH(QString, language);
        QFETCH(QString, address);
        QFETCH(int, answer);
        QFETCH(bool, platformOpens);
        QFETCH(QString, shown);
        QFETCH(int, outcome);
        QFETCH(bool, failureShown);

        AppLocale::apply(language);
        ScriptedDialogs dialogs;
        // An answer is queued only where a question is expected; a question in the other rows
        // would then be counted as unanswered and fail the last check.
        if (answer >= 0)
            dialogs.answerConfirm(answer == 1);
        QList<QUrl> opened;
        // Takes the place of the browser: it keeps each URL and reports the result the row asks
        // for.
        const auto opener = [&](const QUrl &url) {
            opened << url;
            return platformOpens;
        };

        QCOMPARE(int(ExternalLink::confirmAndOpen(address, opener)), outcome);

        QList<ScriptedDialogs::Question> questions = dialogs.questions();
        // The confirmation is taken off the list, so what remains can only be the failure alert.
        if (answer >= 0) {
            QVERIFY(!questions.isEmpty());
            const ScriptedDialogs::Question confirm = questions.takeFirst();
            QCOMPARE(confirm.kind, ScriptedDialogs::Kind::Confirm);
            QCOMPARE(confirm.title, Tr::t(QStringLiteral("确认")));
            QCOMPARE(confirm.message, Tr::t(QStringLiteral("在浏览器中打开地址"), {{QStringLiteral("url"), shown}}));
            // Both sides of the comparison above come from the same translation and would agree
            // even if it left the address out; this check makes sure that it is there.
            QVERIFY(confirm.message.contains(shown));
        }
        // Declined and refused addresses never reach the opener. An accepted one reaches it once,
        // even if opening fails, so there is no second try.
        QCOMPARE(opened.size(), answer == 1 ? 1 : 0);
        if (answer == 1)
            QCOMPARE(ExternalLink::shownAddress(opened.first()), shown);
        QCOMPARE(questions.size(), failureShown ? 1 : 0);
        if (failureShown) {
            QCOMPARE(questions.first().kind, ScriptedDialogs::Kind::Alert);
            QCOMPARE(questions.first().message,
                     Tr::t(QStringLiteral("浏览器无法打开地址"), {{QStringLiteral("url"), shown}}));
        }
        // No dialog appeared beyond those the row planned for.
        QCOMPARE(dialogs.unanswered(), 0);
    }

    // Both languages carry their own wording, each naming the address.
    void messagesAreTranslated()
    {
        for (const char *key : {"在浏览器中打开地址", "浏览器无法打开地址"}) {
            const QString k = QString::fromUtf8(key);
            AppLocale::apply(QStringLiteral("en"));
            const QString en = Tr::t(k, {{QStringLiteral("url"), QStringLiteral("http://x")}});
            AppLocale::apply(QStringLiteral("zh"));
            const QString zh = Tr::t(k, {{QStringLiteral("url"), QStringLiteral("http://x")}});
            // A text equal to its key would mean that the translation is missing, and equal texts
            // that one language borrows from the other.
            QVERIFY2(en != zh && en != k && zh != k, key);
            QVERIFY(en.contains(QStringLiteral("http://x")) && zh.contains(QStringLiteral("http://x")));
        }
    }
};

QTEST_MAIN(TestExternalLink)
#include "test_external_link.moc"
