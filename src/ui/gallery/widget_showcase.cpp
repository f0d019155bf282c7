/*
 * Builds one scrollable page of six cards that show the shared widgets in typical states, and
 * arranges the cards in one or two columns. The constructor creates the cards once and keeps them
 * in m_cards; after that, a resize moves the same widgets around in the grid. Each card function
 * builds its widgets, stacks them with the Ext helpers and passes the result to card(), which adds
 * the title and the frame. Colours and the dark or light picture are read from the theme while the
 * cards are built.
 */
#include "gallery/widget_showcase.h"

#include "extensions/layout_extensions.h"
#include "i18n/tr.h"
#include "style/app_colors.h"
#include "style/app_theme.h"
#include "style/assets.h"
#include "style/icons.h"
#include "style/theme.h"
#include "widget/check_box_widget.h"
#include "widget/circular_elevated_button.h"
#include "widget/icon_button_widget.h"
#include "widget/icon_widget.h"
#include "widget/image_widget.h"
#include "widget/modal_sheet_close_button.h"
#include "widget/modal_sheet_title.h"
#include "widget/segmented_buttons_widget.h"
#include "widget/text_form_widget.h"
#include "widget/text_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Below this width there is one column; at exactly 600 there are already two.
constexpr int kNarrow = 600;

// The small grey-toned label above a group of widgets, in the scheme's onSurfaceVariant colour as
// it is at the time of the call.
TextWidget *caption(const QString &text)
{
    auto *t = new TextWidget(text);
    t->setTextStyle(12);
    t->setColor(Theme::instance()->scheme().onSurfaceVariant);
    return t;
}

} // namespace

WidgetShowcase::WidgetShowcase(QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // Lets the page follow the width of the scroll area, so the grid columns can share it and the
    // cards scroll vertically.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    auto *page = new QWidget;
    // Without this a plain child widget does not paint its Window colour, and the palette set
    // below would have no effect.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, AppColors::settingPageMainBackgroundColor());
    page->setPalette(pal);
    m_grid = new QGridLayout(page);
    m_grid->setContentsMargins(16, 16, 16, 16);
    m_grid->setSpacing(16);
    // The scroll area takes ownership of the page. The grid is already installed on it, so cards
    // added later belong to the page as well.
    scroll->setWidget(page);

    // The order here is the reading order on the page: from left to right in two columns, from top
    // to bottom in one.
    m_cards = {sheetFrameCard(), actionsCard(), formCard(), controlsCard(), textCard(), picturesCard()};
    // Places the cards before the first resize arrives. m_columns is still 0, so arrange() does
    // not take this for an unchanged layout.
    arrange(2);
}

// Puts a title over the body and frames both. The column's own margins keep the content away from
// the border that Ext::decorated draws around it.
QWidget *WidgetShowcase::card(const QString &title, QWidget *body)
{
    auto *title_ = new TextWidget(title);
    title_->setTextStyle(15, QFont::DemiBold);
    auto *column = Ext::toColumn({title_, Ext::paddingHeight(10), body}, Ext::MainAxisAlignment::Start,
                                 Ext::CrossAxisAlignment::Stretch);
    column->layout()->setContentsMargins(16, 14, 16, 16);
    const AppColorScheme &s = Theme::instance()->scheme();
    auto *box = Ext::decorated(column, s.surface, AppTheme::withAlpha(s.outline, 0.25), 12);
    // With Maximum the card does not grow beyond the height its content asks for, even when its
    // neighbour in the same row is taller.
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return box;
}

QWidget *WidgetShowcase::sheetFrameCard()
{
    // The top bar every operation sheet has: a 40-wide space, the title, the close button.
    auto *title = new ModalSheetTitle;
    title->setTitleKey(QStringLiteral("更改矿池"));
    // The close button gets an empty callback, since there is no sheet here that it could close.
    auto *bar = Ext::toRow({Ext::paddingWidth(40), Ext::expanded(title), new ModalSheetCloseButton([] {})});
    auto *body = new TextWidget;
    body->setTextKey(QStringLiteral("修改矿池后机器会自动进行重启"));
    body->setColor(Theme::instance()->scheme().error);
    auto *column = Ext::toColumn({bar, Ext::paddingHeight(12), body}, Ext::MainAxisAlignment::Start,
                                 Ext::CrossAxisAlignment::Stretch);
    return card(QStringLiteral("ModalSheetTitle · ModalSheetCloseButton"), column);
}

QWidget *WidgetShowcase::actionsCard()
{
    // Pairs of a value and a text key.
    const QList<SegmentedButtonsWidget::Item> items{
        {QStringLiteral("1"), QStringLiteral("开灯")},
        {QStringLiteral("2"), QStringLiteral("关灯")},
        {QStringLiteral("3"), QStringLiteral("重启")},
    };
    auto *segments = new SegmentedButtonsWidget(items);
    // Three looks of a button: normal, flat and disabled. None of them is connected to anything,
    // so a click has no effect beyond the button's own.
    auto *save = new QPushButton;
    Tr::bindText(save, QStringLiteral("保存"));
    auto *cancel = new QPushButton;
    cancel->setFlat(true);
    Tr::bindText(cancel, QStringLiteral("取消"));
    auto *disabled = new QPushButton;
    disabled->setEnabled(false);
    Tr::bindText(disabled, QStringLiteral("开始扫描"));
    auto *selected = new TextWidget;
    selected->setTextKey(QStringLiteral("已选择"));
    auto *buttons = Ext::toRow({save, Ext::paddingWidth(10), cancel, Ext::paddingWidth(10), disabled});
    auto *column =
        Ext::toColumn({caption(QStringLiteral("SegmentedButtonsWidget")), Ext::paddingHeight(6), segments,
                       Ext::paddingHeight(14), caption(QStringLiteral("QPushButton")), Ext::paddingHeight(6), buttons},
                      Ext::MainAxisAlignment::Start, Ext::CrossAxisAlignment::Stretch);
    return card(QStringLiteral("Actions"), column);
}

QWidget *WidgetShowcase::formCard()
{
    auto *name = new TextFormWidget;
    name->setLabelKey(QStringLiteral("场地名称"));
    name->setHintKey(QStringLiteral("请输入新场地名称"));
    name->setText(QStringLiteral("My Farm"));

    auto *required = new TextFormWidget;
    required->setLabelKey(QStringLiteral("网段"));
    required->setHintKey(QStringLiteral("请输入网段"));
    // Returns the error text, or nullopt when the input is valid. Input made up of spaces counts
    // as empty.
    required->setValidator([](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("该字段为必填项");
        return std::nullopt;
    });
    // Run at once so that the card shows the field in its error state: no text has been set, so
    // the validator returns its message.
    required->validate();

    auto *delay = new TextFormWidget;
    delay->setLabelKey(QStringLiteral("执行间隔时间"));
    delay->setKeyboardType(TextFormWidget::KeyboardType::Decimal);
    delay->setText(QStringLiteral("0.2"));
    // The unit is kept apart from the text, which stays the plain number "0.2".
    delay->setSuffixText(QStringLiteral("s"));

    auto *command = new TextFormWidget;
    command->setLabelKey(QStringLiteral("指令"));
    command->setLines(3, 5);
    command->setText(QStringLiteral("ascset|0,led,1-1"));

    auto *choice = new QComboBox;
    // Plain strings without a key, so the language names read the same in every language.
    choice->addItems({QStringLiteral("中文"), QStringLiteral("English"), QStringLiteral("System")});

    auto *column = Ext::toColumn({name, Ext::paddingHeight(12), required, Ext::paddingHeight(12), delay,
                                  Ext::paddingHeight(12), command, Ext::paddingHeight(12), choice},
                                 Ext::MainAxisAlignment::Start, Ext::CrossAxisAlignment::Stretch);
    return card(QStringLiteral("TextFormWidget"), column);
}

QWidget *WidgetShowcase::controlsCard()
{
    auto *checked = new CheckBoxWidget(true);
    auto *unchecked = new CheckBoxWidget(false);
    // The owner keeps the value: the boxes flip because we set what they ask for.
    for (CheckBoxWidget *box : {checked, unchecked})
        connect(box, &CheckBoxWidget::changed, box, &CheckBoxWidget::setValue);
    auto *toggle =
        new IconButtonWidget(QString::fromLatin1(Icons::kChevronDown), QString::fromLatin1(Icons::kChevronDown));
    auto *close = new CircularElevatedButton;

    // Two rows, so that the card still fits a narrow window.
    const QList<QList<const char *>> iconRows{
        {Icons::kHome, Icons::kHomeFilled, Icons::kSettings, Icons::kSettingsFilled, Icons::kSearch, Icons::kAdd,
         Icons::kDelete, Icons::kEdit, Icons::kRefresh},
        {Icons::kUpload, Icons::kCart, Icons::kHelp, Icons::kBarChart, Icons::kInfo, Icons::kWarning, Icons::kError,
         Icons::kCheckCircle, Icons::kClear}};
    QList<QWidget *> rows;
    for (const QList<const char *> &names : iconRows) {
        QList<QWidget *> icons;
        for (const char *name : names) {
            // In the dark theme an invalid QColor is passed, meaning no colour chosen here; in the
            // light theme the icons take the tertiary colour.
            icons << new IconWidget(IconWidget::Kind::Icon, QString::fromLatin1(name), 24,
                                    Theme::instance()->isDark() ? QColor() : Theme::instance()->scheme().tertiary);
            icons << Ext::paddingWidth(8);
        }
        // The rows keep their natural width because the column below is aligned at the start and
        // not stretched.
        rows << Ext::toRow(icons) << Ext::paddingHeight(8);
    }
    auto *iconRow = Ext::toColumn(rows, Ext::MainAxisAlignment::Start, Ext::CrossAxisAlignment::Start);

    auto *row = Ext::toRow(
        {checked, Ext::paddingWidth(12), unchecked, Ext::paddingWidth(24), toggle, Ext::paddingWidth(24), close});
    auto *column = Ext::toColumn({caption(QStringLiteral("CheckBoxWidget · IconButtonWidget · "
                                                         "CircularElevatedButton")),
                                  Ext::paddingHeight(8), row, Ext::paddingHeight(14),
                                  caption(QStringLiteral("IconWidget")), Ext::paddingHeight(8), iconRow},
                                 Ext::MainAxisAlignment::Start, Ext::CrossAxisAlignment::Stretch);
    return card(QStringLiteral("Controls"), column);
}

// Shows the text cases side by side: a translated paragraph, one line that may not wrap, finished
// text with a line break, a key with parameters, an empty text and a coloured warning.
QWidget *WidgetShowcase::textCard()
{
    auto *description = new TextWidget;
    description->setTextKey(QStringLiteral("创建网段描述"));
    auto *clipped = new TextWidget;
    clipped->setTextKey(QStringLiteral("请重新扫描之后在尝试设置"));
    clipped->setMaxLines(1);
    clipped->setSoftWrap(false);
    auto *result = new TextWidget;
    // Tr::t returns finished text in the language current at this moment, unlike the keys given to
    // the other widgets here.
    result->setText(Tr::t(QStringLiteral("操作成功"), {{QStringLiteral("count"), QStringLiteral("5")}}) +
                    QLatin1Char('\n') +
                    Tr::t(QStringLiteral("操作失败"), {{QStringLiteral("count"), QStringLiteral("0")}}));
    auto *segment = new TextWidget;
    segment->setTextKey(QStringLiteral("IP段与总计"), {{QStringLiteral("ipSegment"), QStringLiteral("10.10.1.1-254")},
                                                       {QStringLiteral("count"), QStringLiteral("254")}});
    auto *alert = new TextWidget;
    alert->setTextKey(QStringLiteral("温度异常"));
    alert->setColor(Theme::instance()->scheme().error);
    // Placed directly after the segment text without a gap of its own, so any height an empty text
    // takes up becomes visible.
    auto *empty = new TextWidget(QString());
    auto *column = Ext::toColumn({description, Ext::paddingHeight(8), clipped, Ext::paddingHeight(8), result,
                                  Ext::paddingHeight(8), segment, empty, Ext::paddingHeight(8), alert},
                                 Ext::MainAxisAlignment::Start, Ext::CrossAxisAlignment::Stretch);
    return card(QStringLiteral("TextWidget"), column);
}

QWidget *WidgetShowcase::picturesCard()
{
    // Decides between the two versions of the "nothing" picture; the other two pictures are the
    // same in both themes.
    const bool dark = Theme::instance()->isDark();
    auto *nothing = new IconWidget(
        IconWidget::Kind::Bitmap,
        QStringLiteral("assets/images/") + QString::fromLatin1(dark ? Assets::kNothingDark : Assets::kNothing), 96);
    auto *emptyData = new IconWidget(IconWidget::Kind::Bitmap,
                                     QStringLiteral("assets/images/") + QString::fromLatin1(Assets::kEmptyData), 96);
    auto *image = new ImageWidget(QStringLiteral("assets/images/") + QString::fromLatin1(Assets::kSendCommand));
    // The icons receive their size of 96 in the constructor; this widget is given just a path, so
    // its size is set here to match.
    image->setFixedSize(96, 96);
    auto *row = Ext::toRow({nothing, Ext::paddingWidth(8), emptyData, Ext::paddingWidth(8), image},
                           Ext::MainAxisAlignment::Start, Ext::CrossAxisAlignment::Center);
    return card(QStringLiteral("Pictures"), row);
}

// Moves the cards into the given number of columns, which must be at least 1 because it is used as
// a divisor. The callers pass 1 or 2.
void WidgetShowcase::arrange(int columns)
{
    // Resizing calls this continually; the grid is rebuilt only when the number of columns
    // changes.
    if (columns == m_columns)
        return;
    m_columns = columns;
    // Takes the cards out of the layout without deleting them; they stay children of the page and
    // are added again below.
    for (QWidget *c : std::as_const(m_cards))
        m_grid->removeWidget(c);
    // With two columns, card 3 goes to row 1, column 1; with one column it goes to row 3.
    for (int i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards.at(i), i / columns, i % columns, Qt::AlignTop);
    // Clears the stretch left by the previous arrangement. Otherwise row 3, the spare row of two
    // columns, would still stretch once it holds a card in one column. The loop includes
    // m_cards.size() because with one column the spare row is row 6.
    for (int r = 0; r <= m_cards.size(); ++r)
        m_grid->setRowStretch(r, 0);
    // Two is the largest number of columns used. In the narrow layout the second column gets
    // stretch 0, so the first one takes the whole width.
    for (int c = 0; c < 2; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
    // The first row after the cards takes all spare height and keeps them at the top: (6 + 1) / 2
    // = 3 for two columns, 6 / 1 = 6 for one.
    m_grid->setRowStretch(int((m_cards.size() + columns - 1) / columns), 1);
}

// Uses the width of the whole widget, so a scroll bar that appears or disappears cannot switch the
// layout back and forth.
void WidgetShowcase::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(event->size().width() < kNarrow ? 1 : 2);
}
