/*
 * Runs the dialogs facade against ScriptedDialogs, which answers in place of a person and records
 * each question. A test creates that object first, queues the answers, calls the Dialogs functions
 * and then reads the questions, the unanswered count and the answers left over.
 */
#include "feedback/dialogs.h"
#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"

#include <QtTest>

// The dialogs facade: pre-set answers come back in order, an unexpected question is a
// cancel that the test can see, and the default buttons are the translated Ok / Cancel.
class TestDialogs final : public QObject {
    Q_OBJECT

private slots:
    void answersInOrder();
    void unexpectedQuestionIsACancel();
    void defaultButtonsAreTranslated();
};

void TestDialogs::answersInOrder()
{
    ScriptedDialogs dialogs;
    dialogs.answerConfirm(true);
    dialogs.answerConfirm(false);
    dialogs.answerTextInput(QStringLiteral("Farm 2"));
    QVERIFY(Dialogs::confirm(QStringLiteral("确认删除"), QStringLiteral("a")));
    QVERIFY(!Dialogs::confirm(QStringLiteral("确认删除"), QStringLiteral("b")));
    QCOMPARE(Dialogs::textInput(QStringLiteral("新增场地"), QStringLiteral("场地名称")).value_or(QString()),
             QStringLiteral("Farm 2"));
    Dialogs::alert(QStringLiteral("注意"), QStringLiteral("请先选择一个场地"));
    // Three answers serve four questions: the alert is recorded too but uses up no answer.
    QCOMPARE(dialogs.questions().size(), 4);
    QCOMPARE(dialogs.questions().at(3).kind, ScriptedDialogs::Kind::Alert);
    QCOMPARE(dialogs.questions().at(3).message, QStringLiteral("请先选择一个场地"));
    QCOMPARE(dialogs.unanswered(), 0);
    QCOMPARE(dialogs.pendingAnswers(), 0);
}

void TestDialogs::unexpectedQuestionIsACancel()
{
    ScriptedDialogs dialogs;
    QVERIFY(!Dialogs::confirm(QStringLiteral("t"), QStringLiteral("m")));
    // A cancelled text input is an empty optional, which differs from an entered empty text.
    QVERIFY(!Dialogs::textInput(QStringLiteral("t"), QStringLiteral("l")));
    QCOMPARE(dialogs.unanswered(), 2);
}

void TestDialogs::defaultButtonsAreTranslated()
{
    ScriptedDialogs dialogs;
    AppLocale::apply(QStringLiteral("en"));
    Dialogs::confirm(QStringLiteral("t"), QStringLiteral("m"));
    QCOMPARE(dialogs.questions().last().buttons, QStringList({QStringLiteral("Ok"), QStringLiteral("Cancel")}));
    AppLocale::apply(QStringLiteral("zh"));
    Dialogs::alert(QStringLiteral("t"), QStringLiteral("m"));
    // An alert has nothing to decline, so it has a single button.
    QCOMPARE(dialogs.questions().last().buttons, QStringList({QStringLiteral("确定")}));
    // Button texts given by the caller are used as they are, even with Chinese switched on.
    Dialogs::confirm(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("Yes"), QStringLiteral("No"));
    QCOMPARE(dialogs.questions().last().buttons, QStringList({QStringLiteral("Yes"), QStringLiteral("No")}));
    // The language outlives the test, so it is put back for whichever runs next.
    AppLocale::apply(QStringLiteral("en"));
}

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
