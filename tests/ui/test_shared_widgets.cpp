/*
 * Checks the shared widgets one at a time, mostly by showing them and sending real mouse clicks.
 * Sizes, texts and states set directly are compared at once; animations, new layouts and language
 * changes arrive through the event loop and are polled with QTRY. Texts are given as Chinese keys
 * and expected in translation, so the application-wide language is the one state the tests share,
 * and it is set to English around each of them.
 */
#include "extensions/layout_extensions.h"
#include "i18n/app_locale.h"
#include "style/assets.h"
#include "widget/check_box_widget.h"
#include "widget/circular_elevated_button.h"
#include "widget/icon_button_widget.h"
#include "widget/image_widget.h"
#include "widget/modal_sheet_close_button.h"
#include "widget/segmented_buttons_widget.h"
#include "widget/text_form_widget.h"
#include "widget/text_widget.h"
#include "widget/translate_animation_widget.h"

#include <QBoxLayout>
#include <QImageReader>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

// The shared views: the behaviour every screen relies on.
class TestSharedWidgets final : public QObject {
    Q_OBJECT

private slots:
    // The language is set before and after each test, so one that ends in Chinese, or stops there
    // on a failure, does not affect the next.
    void init() { AppLocale::apply(QStringLiteral("en")); }
    void cleanup() { AppLocale::apply(QStringLiteral("en")); }

    void emptyTextTakesNoSpace();
    void textFollowsLanguage();
    void checkBoxReportsButDoesNotFlip();
    void iconButtonTogglesAndTurns();
    void segmentsReportKeysAndRetranslate();
    void revealGrowsAndShrinks();
    void formValidatesWithTranslatedMessages();
    void closeButtonClosesItsSheet();
    void circularButtonTakesClicksInsideTheCircleOnly();
    void imageWidgetStates_data();
    void imageWidgetStates();
    void expandedTakesTheFreeSpace();
    void pictureAssetsAreCompiledIn_data();
    void pictureAssetsAreCompiledIn();
};

void TestSharedWidgets::emptyTextTakesNoSpace()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // Without spacing and margins a hidden row leaves no gap, so the neighbours' positions can be
    // compared exactly.
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *above = new TextWidget(QStringLiteral("above"));
    auto *empty = new TextWidget(QString());
    auto *below = new TextWidget(QStringLiteral("below"));
    layout->addWidget(above);
    layout->addWidget(empty);
    layout->addWidget(below);
    // The stretch takes the spare height of the 200 pixel window; otherwise the labels would share
    // it and their positions would say little.
    layout->addStretch(1);
    window.resize(200, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!empty->isVisible());
    // QRect::bottom() is top + height - 1. With above at 0 and 20 high, bottom is 19 and below
    // starts at 20, so the + 1 means touching.
    QCOMPARE(below->geometry().top(), above->geometry().bottom() + 1);

    // The label becomes visible within setText(), but the layout moves the next row later, which
    // is why only the position is polled.
    empty->setText(QStringLiteral("now"));
    QVERIFY(empty->isVisible());
    QTRY_VERIFY(below->geometry().top() > empty->geometry().top());
}

void TestSharedWidgets::textFollowsLanguage()
{
    TextWidget text;
    // The key selects the sentence and the count is filled in per language: English puts the
    // number first, Chinese inside.
    text.setTextKey(QStringLiteral("操作成功"), {{QStringLiteral("count"), QStringLiteral("3")}});
    QCOMPARE(text.text(), QStringLiteral("3 successful"));
    AppLocale::apply(QStringLiteral("zh"));
    QTRY_COMPARE(text.text(), QStringLiteral("操作成功 3 条"));
    // A plain text replaces the key, so later language changes must leave it alone.
    text.setText(QStringLiteral("fixed"));
    AppLocale::apply(QStringLiteral("en"));
    // Polls an unrelated key first to make sure English is in force; otherwise the unchanged text
    // below could simply mean that nothing had switched yet.
    QTRY_COMPARE(QCoreApplication::translate("x", "类型"), QStringLiteral("Model"));
    QCOMPARE(text.text(), QStringLiteral("fixed")); // a plain text is not a key
}

void TestSharedWidgets::checkBoxReportsButDoesNotFlip()
{
    QList<bool> asked;
    CheckBoxWidget box(false, [&asked](bool v) { asked << v; });
    box.show();
    QCOMPARE(box.size(), QSize(20, 20));
    QTest::mouseClick(&box, Qt::LeftButton);
    // The callback gets the value being asked for, the opposite of the current one: true while the
    // box is still false.
    QCOMPARE(asked, QList<bool>{true});
    QVERIFY(!box.value()); // the owner decides
    box.setValue(true);
    QTest::mouseClick(&box, Qt::LeftButton);
    // After the owner sets true, the next click asks for false. There are just two entries, so
    // setValue() itself does not call back.
    QCOMPARE(asked, (QList<bool>{true, false}));
}

void TestSharedWidgets::iconButtonTogglesAndTurns()
{
    QList<bool> states;
    IconButtonWidget button(QStringLiteral("chevron_down"), QStringLiteral("chevron_down"),
                            [&states](bool on) { states << on; });
    // No layout sizes this button, so it gets its hint as size before the clicks.
    button.resize(button.sizeHint());
    button.show();
    QVERIFY(!button.isOn());
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(button.isOn());
    // Unlike the check box, this button flips by itself and at once; only the turn is animated.
    // 0.5 is half a turn, which points the same chevron the other way.
    QTRY_COMPARE(button.turn(), 0.5);
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(!button.isOn());
    QTRY_COMPARE(button.turn(), 0.0);
    QCOMPARE(states, (QList<bool>{true, false}));
}

void TestSharedWidgets::segmentsReportKeysAndRetranslate()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *barPtr = new SegmentedButtonsWidget(
        {{QStringLiteral("1"), QStringLiteral("开灯")}, {QStringLiteral("3"), QStringLiteral("重启")}});
    SegmentedButtonsWidget &bar = *barPtr;
    // The layout hands the bar to the window, which then deletes it; the reference only shortens
    // the lines below.
    layout->addWidget(barPtr);
    layout->addStretch(1);
    QSignalSpy pressed(&bar, &SegmentedButtonsWidget::pressed);
    window.resize(400, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(bar.reveal()->progress(), 1.0);
    // Every segment is uncovered once shown.
    QTRY_COMPARE(bar.reveal()->width(), bar.reveal()->child()->sizeHint().width());
    // Maps the last button's right edge into the reveal's coordinates. If it lay beyond the
    // reveal's width, that segment would be cut off.
    QCOMPARE(bar.buttons().last()->mapTo(bar.reveal(), QPoint(bar.buttons().last()->width(), 0)).x(),
             bar.reveal()->width());
    QCOMPARE(bar.buttons().at(0)->text(), QStringLiteral("LED ON"));
    QTest::mouseClick(bar.buttons().at(1), Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
    // The signal carries the segment's key, not its position: the second button, index 1, reports
    // "3".
    QCOMPARE(pressed.at(0).at(0).toString(), QStringLiteral("3"));
    AppLocale::apply(QStringLiteral("zh"));
    QTRY_COMPARE(bar.buttons().at(1)->text(), QStringLiteral("重启"));
    bar.setShown(false);
    QTRY_COMPARE(bar.reveal()->progress(), 0.0);
}

void TestSharedWidgets::revealGrowsAndShrinks()
{
    auto *child = new QWidget;
    child->setFixedSize(120, 80);
    // The flag asks for the child to be shown, but progress starts at 0 and runs to 1 only after
    // show().
    TranslateAnimationWidget reveal(child, true);
    QCOMPARE(reveal.progress(), 0.0); // a new one starts collapsed
    QCOMPARE(reveal.sizeHint().height(), 0);
    reveal.show();
    QTRY_COMPARE(reveal.progress(), 1.0);
    // The height hint follows the progress, from 0 to the child's fixed 80, so a surrounding
    // layout opens and closes with it.
    QCOMPARE(reveal.sizeHint().height(), 80);
    reveal.setShown(false);
    QTRY_COMPARE(reveal.progress(), 0.0);
    QCOMPARE(reveal.sizeHint().height(), 0);
    QVERIFY(!child->isVisible());
}

void TestSharedWidgets::formValidatesWithTranslatedMessages()
{
    TextFormWidget form;
    form.setLabelKey(QStringLiteral("网段"));
    // The validator returns a translation key for an error and nullopt for a valid text. The form
    // translates the key itself.
    form.setValidator([](const QString &text) -> std::optional<QString> {
        if (text.isEmpty())
            return QStringLiteral("该字段为必填项");
        return std::nullopt;
    });
    form.show();
    QCOMPARE(form.lineEdit()->echoMode(), QLineEdit::Normal);
    QVERIFY(!form.validate());
    QCOMPARE(form.errorText(), QStringLiteral("This field is required"));
    AppLocale::apply(QStringLiteral("zh"));
    // The error is kept as a key, so a visible message follows the language without another
    // validate().
    QTRY_COMPARE(form.errorText(), QStringLiteral("该字段为必填项"));
    form.setText(QStringLiteral("10.0.0.1"));
    QVERIFY(form.validate());
    QCOMPARE(form.errorText(), QString());

    // From here each change validates, so clear() alone brings the error back.
    form.setValidateOnChange(true);
    form.clear();
    QCOMPARE(form.errorText(), QStringLiteral("该字段为必填项"));
}

void TestSharedWidgets::closeButtonClosesItsSheet()
{
    QWidget sheet;
    auto *layout = new QHBoxLayout(&sheet);
    auto *close = new ModalSheetCloseButton;
    layout->addWidget(close);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QCOMPARE(close->button()->accessibleName(), QStringLiteral("Close"));
    // The click goes to the button, yet the whole sheet has to close, because the button acts on
    // the window it sits in.
    QTest::mouseClick(close->button(), Qt::LeftButton);
    QTRY_VERIFY(!sheet.isVisible());

    int actions = 0;
    QWidget other;
    // A given action replaces the closing: it runs once and the window stays open.
    auto *withAction = new ModalSheetCloseButton([&actions] { ++actions; }, &other);
    other.show();
    QTest::mouseClick(withAction->button(), Qt::LeftButton);
    QCOMPARE(actions, 1);
    QVERIFY(other.isVisible());
}

void TestSharedWidgets::circularButtonTakesClicksInsideTheCircleOnly()
{
    CircularElevatedButton button;
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    button.show();
    QCOMPARE(button.size(), QSize(40, 40));
    // The button is 40 by 40 with its centre at (20, 20) and radius 20. The point (1, 1) is inside
    // the square but about 26.9 from the centre, so it does not count as a click.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(clicks.count(), 0);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(clicks.count(), 1);
}

void TestSharedWidgets::imageWidgetStates_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<ImageWidget::Kind>("kind");
    QTest::addColumn<ImageWidget::State>("state");
    QTest::newRow("asset") << QStringLiteral("assets/images/empty_data.png") << ImageWidget::Kind::Asset
                           << ImageWidget::State::Ready;
    QTest::newRow("animated asset") << QStringLiteral("assets/images/send_command.gif") << ImageWidget::Kind::Asset
                                    << ImageWidget::State::Ready;
    QTest::newRow("missing file") << QStringLiteral("/nonexistent/x.png") << ImageWidget::Kind::File
                                  << ImageWidget::State::Failed;
    // The source has no http scheme, so it must end as Failed rather than stay in Loading, and the
    // row needs no server.
    QTest::newRow("network without http")
        << QStringLiteral("ftp-server/x.png") << ImageWidget::Kind::Network << ImageWidget::State::Failed;
}

void TestSharedWidgets::imageWidgetStates()
{
    QFETCH(QString, source);
    QFETCH(ImageWidget::Kind, kind);
    QFETCH(ImageWidget::State, state);
    ImageWidget image(source, kind);
    // Even a missing file starts as Loading. The outcome comes later through the event loop, so
    // callers must not expect a final state right after construction.
    QCOMPARE(image.state(), ImageWidget::State::Loading);
    QCOMPARE(image.size(), QSize(240, 240));
    QTRY_COMPARE(image.state(), state);
}

void TestSharedWidgets::expandedTakesTheFreeSpace()
{
    auto *fixed = Ext::width(new QWidget, 50);
    auto *grow = Ext::expanded(new QWidget, 1);
    QWidget *row = Ext::toRow({fixed, Ext::paddingWidth(10), grow});
    row->resize(400, 30);
    row->show();
    QVERIFY(QTest::qWaitForWindowExposed(row));
    QCOMPARE(fixed->width(), 50);
    // 50 for the fixed widget plus 10 of padding puts the growing one at 60, and 400 - 60 leaves
    // it 340. This holds only while the row adds no margins or spacing of its own.
    QCOMPARE(grow->geometry().left(), 60);
    QCOMPARE(grow->width(), 340);
    // The row has no parent, so it is deleted by hand, and its children fixed and grow go with it.
    delete row;
}

void TestSharedWidgets::pictureAssetsAreCompiledIn_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {Assets::kEmptyData, Assets::kNothing, Assets::kNothingDark, Assets::kSendCommand})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestSharedWidgets::pictureAssetsAreCompiledIn()
{
    QFETCH(QString, name);
    QImageReader reader(Assets::path(name));
    // canRead() checks that the file is found and its format is supported; the full read() below
    // shows that the picture also decodes.
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    QVERIFY(!reader.read().isNull());
    // A GIF reduced to a single frame would still decode, so the frame count is checked
    // separately.
    if (name.endsWith(QLatin1String(".gif")))
        QVERIFY(reader.imageCount() > 1); // animated
}

QTEST_MAIN(TestSharedWidgets)
#include "test_shared_widgets.moc"
