/*
 * Lays out the general settings as a scrolling grid of labelled controls above a fixed footer.
 * Most controls hand their change to the controller's BasicSection, which stores it and triggers a
 * refresh; rebuild() then reads the values back into the controls. Trend retention and the webhook
 * address go directly to their own classes. Controls hold no settings of their own, so what they
 * show after a refresh is what is stored. Text fields are left alone while they have the focus.
 */
#include "mvvm/pc_setting/basic/basic_setting.h"

#include "db/trend_retention.h"
#include "feedback/dialogs.h"
#include "i18n/tr.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "mvvm/pc_setting/pool/pool_section.h"
#include "mvvm/pc_setting/widgets/setting_choice.h"
#include "mvvm/pc_setting/widgets/setting_table.h"
#include "service/place_service.h"
#include "service/webhook_notifier.h"
#include "style/icons.h"
#include "style/theme.h"
#include "utils/hi_constant.h"
#include "utils/logger.h"
#include "widget/switch_widget.h"
#include "widget/text_form_widget.h"
#include "widget/text_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The text is set by key rather than as finished text, and soft wrapping lets a long label use
// several lines in the narrow column.
TextWidget *label(const QString &key, QWidget *parent)
{
    auto *text = new TextWidget(QString(), parent);
    text->setTextKey(key);
    text->setTextStyle(15);
    text->setSoftWrap(true);
    return text;
}

} // namespace

BasicSetting::BasicSetting(PcSettingController *controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    setObjectName(PcSettingController::kBasicSetting);
    // Must come before the connections and the first rebuild(), since both handlers dereference
    // the controls created there.
    _build();
    connect(controller, &ViewController::refresh, this, &BasicSetting::rebuild);
    connect(Theme::instance(), &Theme::changed, this, &BasicSetting::_applyTheme);
    rebuild({});
}

// Creates each control once; later refreshes only change values. Widgets made without a parent get
// one when they are put into a layout that belongs to a widget.
void BasicSetting::_build()
{
    auto *content = new QWidget;
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(kRowSpacing);
    // Labels and controls share the width 1 to 3. At 824 pixels, less 16 for margins and 24 for
    // spacing, 784 remain: 196 for labels and 588 for controls, if their minimum widths allow.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 3);

    m_interval = new SettingChoice(kChoiceWidth);
    m_interval->setObjectName(QStringLiteral("autoScanInterval"));
    // The controller is the context object, so the connection ends with it, and the lambda uses
    // its own copy of the pointer. The picked value comes back as the QVariant given to
    // setItems(), here the minutes.
    connect(m_interval, &SettingChoice::picked, m_controller,
            [c = m_controller](const QVariant &v) { c->basic()->changeAutoScan(v.toInt()); });
    m_autoScan = new SwitchWidget;
    m_autoScan->setObjectName(QStringLiteral("autoScanSwitch"));
    // Switching the loop also locks or frees the interval choice: the refresh that follows reaches
    // _rebuildValues(), which sets both.
    connect(m_autoScan, &SwitchWidget::clicked, m_controller,
            [c = m_controller](bool on) { c->basic()->switchAutoScanLoop(on); });
    m_autoScanLabel = new TextWidget;
    m_autoScanLabel->setTextKey(QStringLiteral("启用"));
    m_autoScanLabel->setTextStyle(15);
    auto *autoRow = new QWidget;
    auto *autoLayout = new QHBoxLayout(autoRow);
    autoLayout->setContentsMargins(0, 0, 0, 0);
    autoLayout->setSpacing(16);
    autoLayout->addWidget(m_interval);
    autoLayout->addWidget(m_autoScan);
    autoLayout->addWidget(m_autoScanLabel);
    autoLayout->addStretch(1);
    _addRow(grid, 0, QStringLiteral("自动扫描间隔"), autoRow);

    m_threads = new SettingChoice(kChoiceWidth);
    m_threads->setObjectName(QStringLiteral("threadCount"));
    connect(m_threads, &SettingChoice::picked, m_controller,
            [c = m_controller](const QVariant &v) { c->basic()->changeThreadCount(v.toInt()); });
    _addRow(grid, 1, QStringLiteral("线程数量"), m_threads);

    m_theme = new SettingChoice(kChoiceWidth);
    m_theme->setObjectName(QStringLiteral("themeChoice"));
    connect(m_theme, &SettingChoice::picked, m_controller,
            [c = m_controller](const QVariant &v) { c->basic()->changeTheme(v.toString()); });
    _addRow(grid, 2, QStringLiteral("主题"), m_theme);

    m_language = new SettingChoice(kChoiceWidth);
    m_language->setObjectName(QStringLiteral("languageChoice"));
    connect(m_language, &SettingChoice::picked, m_controller,
            [c = m_controller](const QVariant &v) { c->basic()->changeLanguage(v.toString()); });
    _addRow(grid, 3, QStringLiteral("语言"), m_language);

    m_unit = new SettingChoice(kChoiceWidth);
    m_unit->setObjectName(QStringLiteral("tempUnitChoice"));
    connect(m_unit, &SettingChoice::picked, m_controller,
            [c = m_controller](const QVariant &v) { c->basic()->changeTempUnit(v.toInt()); });
    _addRow(grid, 4, QStringLiteral("温度单位"), m_unit);

    // The miners' administrator login: stored when the operator leaves the field.
    m_user = new TextFormWidget;
    m_user->setObjectName(QStringLiteral("deviceAdminUser"));
    m_user->setFixedWidth(kLoginWidth);
    // Fires when editing ends, not on each key, so half-typed names are not stored.
    connect(m_user->lineEdit(), &QLineEdit::editingFinished, m_controller,
            [this] { m_controller->basic()->changeDeviceAdminUser(m_user->text()); });
    auto *userRow = new QWidget;
    auto *userLayout = new QVBoxLayout(userRow);
    userLayout->setContentsMargins(0, 0, 0, 0);
    userLayout->setSpacing(6);
    auto *loginHint = new TextWidget;
    loginHint->setTextKey(QStringLiteral("矿机登录描述"));
    loginHint->setTextStyle(13);
    loginHint->setSoftWrap(true);
    loginHint->setObjectName(QStringLiteral("loginHint"));
    userLayout->addWidget(m_user, 0, Qt::AlignLeft);
    userLayout->addWidget(loginHint);
    _addRow(grid, 5, QStringLiteral("矿机登录账号"), userRow);

    m_password = new TextFormWidget;
    m_password->setObjectName(QStringLiteral("deviceAdminPassword"));
    m_password->setFixedWidth(kLoginWidth);
    // The password travels inside the pool command: a "," or "|" is refused as typed, with the
    // pool fields' message, and never stored.
    m_password->setValidator(PoolSection::poolCommandFieldValidator());
    // The check runs during typing, so the message appears before the operator leaves the field.
    m_password->setValidateOnChange(true);
    connect(m_password->lineEdit(), &QLineEdit::editingFinished, m_controller, [this] {
        // Checked again when editing ends: a refused text stays visible in the field but is not
        // passed on. The section applies its own check before storing.
        if (m_password->validate())
            m_controller->basic()->changeDeviceAdminPassword(m_password->text());
    });
    m_reveal = new QToolButton;
    m_reveal->setObjectName(QStringLiteral("passwordToggle"));
    m_reveal->setAutoRaise(true);
    m_reveal->setCursor(Qt::PointingHandCursor);
    m_reveal->setIconSize(QSize(22, 22));
    // Turns the current state round; _setPasswordShown() keeps the flag, the echo mode, the icon
    // and the tooltip together.
    connect(m_reveal, &QToolButton::clicked, this, [this] { _setPasswordShown(!m_passwordShown); });
    auto *passwordRow = new QWidget;
    auto *passwordLayout = new QHBoxLayout(passwordRow);
    passwordLayout->setContentsMargins(0, 0, 0, 0);
    passwordLayout->setSpacing(8);
    passwordLayout->addWidget(m_password);
    passwordLayout->addWidget(m_reveal, 0, Qt::AlignVCenter);
    passwordLayout->addStretch(1);
    _addRow(grid, 6, QStringLiteral("矿机登录密码"), passwordRow);

    // ---- read-back ----
    m_readback = new SwitchWidget;
    m_readback->setObjectName(QStringLiteral("readbackSwitch"));
    connect(m_readback, &SwitchWidget::clicked, m_controller,
            [c = m_controller](bool on) { c->basic()->setReadbackEnabled(on); });
    auto *readbackRow = new QWidget;
    auto *readbackLayout = new QVBoxLayout(readbackRow);
    readbackLayout->setContentsMargins(0, 0, 0, 0);
    readbackLayout->setSpacing(6);
    auto *readbackHint = new TextWidget;
    readbackHint->setTextKey(QStringLiteral("回读说明"));
    readbackHint->setTextStyle(13);
    readbackHint->setSoftWrap(true);
    readbackHint->setObjectName(QStringLiteral("readbackHint"));
    readbackLayout->addWidget(m_readback, 0, Qt::AlignLeft);
    readbackLayout->addWidget(readbackHint);
    // Rows 0 to 6 are taken, so rowCount() is 7 and becomes the next free row. The following
    // blocks use it in the same way and land in rows 8 and 9, which lets a block be added or
    // removed without renumbering.
    _addRow(grid, grid->rowCount(), QStringLiteral("批量操作后回读"), readbackRow);
    // ---- end read-back ----

    // ---- trends ----
    m_trendDays = new SettingChoice(kChoiceWidth);
    m_trendDays->setObjectName(QStringLiteral("trendRetentionChoice"));
    connect(m_trendDays, &SettingChoice::picked, this, [](const QVariant &v) {
        // The log line uses the number setDays() returns rather than the one picked. No controller
        // refresh follows, as the section is not involved.
        const int days = TrendRetention::setDays(v.toInt());
        Logger::log(QStringLiteral("趋势数据保留天数已修改为 %1").arg(days));
    });
    _addRow(grid, grid->rowCount(), QStringLiteral("趋势数据保留天数"), m_trendDays);
    // ---- end trends ----

    // ---- scan alerts ----
    m_webhook = new TextFormWidget;
    m_webhook->setObjectName(QStringLiteral("webhookUrl"));
    // Twice the login width, because addresses are longer than account names.
    m_webhook->setFixedWidth(2 * kLoginWidth);
    m_webhook->lineEdit()->setPlaceholderText(QStringLiteral("https://"));
    connect(m_webhook->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Blanks at either end do not count as a change, so leaving the field untouched neither
        // stores nor warns.
        if (m_webhook->text().trimmed() == WebhookNotifier::storedUrl())
            return;
        if (!WebhookNotifier::storeUrl(m_webhook->text()))
            Dialogs::alert(Tr::t(QStringLiteral("注意")), Tr::t(QStringLiteral("Webhook 网址无效")));
    });
    auto *webhookRow = new QWidget;
    auto *webhookLayout = new QVBoxLayout(webhookRow);
    webhookLayout->setContentsMargins(0, 0, 0, 0);
    webhookLayout->setSpacing(6);
    auto *webhookHint = new TextWidget;
    webhookHint->setTextKey(QStringLiteral("Webhook 说明"));
    webhookHint->setTextStyle(13);
    webhookHint->setSoftWrap(true);
    webhookHint->setObjectName(QStringLiteral("webhookHint"));
    webhookLayout->addWidget(m_webhook, 0, Qt::AlignLeft);
    webhookLayout->addWidget(webhookHint);
    // Takes row 9. The empty row after it gets all the vertical stretch, which keeps the settings
    // together at the top when the page is tall.
    _addRow(grid, grid->rowCount(), QStringLiteral("Webhook"), webhookRow);
    // ---- end scan alerts ----
    grid->setRowStretch(grid->rowCount(), 1);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The grid follows the width of the viewport, so the hints wrap to it; without this the
    // content would keep its own size.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    // The page shows through: setWidget() made the body paint its own background.
    content->setAutoFillBackground(false);

    m_footer = new TextWidget;
    m_footer->setObjectName(QStringLiteral("basicFooter"));
    m_footer->setTextKey(QStringLiteral("设置页脚"));
    m_footer->setTextStyle(13);
    m_footer->setSoftWrap(true);
    // The divider and footer sit outside the scroll area and stay in view while the settings
    // scroll.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(scroll, 1);
    column->addWidget(new SettingDivider(this));
    column->addWidget(m_footer);

    // Comes last because it goes on to _applyTheme(), which needs the reveal button and the
    // footer. The hints are found by searching this widget's children, so the scroll area must
    // already be in the page's layout.
    _setPasswordShown(false);
    _applyTheme();
}

// The label starts as a child of the page and moves to the grid's widget when added. Left
// alignment keeps a control at its own width instead of stretching it across the column.
void BasicSetting::_addRow(QGridLayout *grid, int row, const QString &labelKey, QWidget *control)
{
    TextWidget *text = label(labelKey, this);
    grid->addWidget(text, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(control, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
}

// Language and unit changes name both views in one refresh; joining the tests with "or" keeps that
// to a single rebuild.
void BasicSetting::rebuild(const QStringList &viewIds)
{
    if (PcSettingController::concerns(viewIds, PcSettingController::kBasicSetting) ||
        PcSettingController::concerns(viewIds, PcSettingController::kPcSetting))
        _rebuildValues();
}

// Each item pairs the shown text with the value that is selected and later picked, for example
// "15" with the number 15. The second argument of setItems() is the current value and should be of
// the same kind as the item values.
void BasicSetting::_fillChoices()
{
    PlaceService *places = m_controller->placeService();
    QList<SettingChoice::Item> intervals;
    for (int minutes : places->scanSettings()->autoScanList())
        intervals.append({QString::number(minutes), minutes});
    m_interval->setItems(intervals, places->scanSettings()->autoScanSelectedValue());

    QList<SettingChoice::Item> threads;
    for (int count : places->scanSettings()->threadCountList())
        threads.append({QString::number(count), count});
    m_threads->setItems(threads, places->scanSettings()->threadCountSelectedValue());

    QList<SettingChoice::Item> themes;
    // The theme name serves as both text and value, since changeTheme() takes the name.
    for (const QString &name : BasicSection::themeList())
        themes.append({name, name});
    m_theme->setItems(themes, m_controller->basic()->themeValue());

    QList<SettingChoice::Item> languages;
    for (const KeyValueModel &item : HiConstant::languageDropdownItems())
        languages.append({item.value.toString(), item.key});
    m_language->setItems(languages, m_controller->basic()->languageValue());

    QList<SettingChoice::Item> units;
    // The keys are text but the current unit is a number: "1" becomes 1 here so that it can match
    // tempUnit().
    for (const KeyValueModel &item : BasicSection::tempUnitChoices())
        units.append({item.value.toString(), item.key.toInt()});
    m_unit->setItems(units, m_controller->basic()->tempUnit());
}

// Reads each value from its source again instead of tracking what changed, so it can run after any
// refresh. The choices are filled first, then the switches, and the text fields last.
void BasicSetting::_rebuildValues()
{
    _fillChoices();
    PlaceService *places = m_controller->placeService();
    const bool loop = places->scanSettings()->enableScanLoop();
    m_autoScan->setChecked(loop);
    // The tooltip names the present state, on or off, not what a click would do.
    m_autoScan->setToolTip(Tr::t(loop ? QStringLiteral("启用") : QStringLiteral("禁用")));
    // A running loop keeps the interval it started with: choose another after switching it off.
    m_interval->setEnabled(!loop);
    m_readback->setChecked(m_controller->basic()->readbackEnabled());
    // ---- trends ----
    QList<int> trendDays{7, 14, 30, 60, 90, 180, 365};
    const int keptDays = TrendRetention::days();
    if (!trendDays.contains(keptDays)) // a value written into the file by hand
        trendDays.append(keptDays);
    // Puts an added value in its place. With 45 days kept, the list becomes 7, 14, 30, 45, 60, 90,
    // 180, 365 and 45 is selected; with 30 kept, nothing is added.
    std::sort(trendDays.begin(), trendDays.end());
    QList<SettingChoice::Item> dayItems;
    for (const int days : trendDays)
        dayItems.append({QString::number(days), days});
    m_trendDays->setItems(dayItems, keptDays);
    // ---- end trends ----
    if (!m_user->lineEdit()->hasFocus() && m_user->text() != m_controller->basic()->deviceAdminUser())
        m_user->setText(m_controller->basic()->deviceAdminUser());
    // A refresh caused by another control must not overwrite a password being typed. Once the
    // field has lost the focus, a refused text is replaced by the stored one at the next refresh.
    if (!m_password->lineEdit()->hasFocus() && m_password->text() != m_controller->basic()->deviceAdminPassword()) {
        m_password->setText(m_controller->basic()->deviceAdminPassword());
        // Brings the field's message into line with the text just set, so an error about the
        // replaced text does not linger.
        m_password->validate();
    }
    // An address that was refused stays in the field after the warning and gives way to the stored
    // one at the next refresh without focus.
    if (!m_webhook->lineEdit()->hasFocus() && m_webhook->text() != WebhookNotifier::storedUrl())
        m_webhook->setText(WebhookNotifier::storedUrl());
}

// The flag is set before _applyTheme(), which picks the eye icon by it. The echo mode changes only
// how the text is drawn; text() still returns the real password.
void BasicSetting::_setPasswordShown(bool shown)
{
    m_passwordShown = shown;
    m_password->lineEdit()->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    _applyTheme();
    // Names what the next click does, so a visible password offers to hide it.
    m_reveal->setToolTip(Tr::t(shown ? QStringLiteral("隐藏密码") : QStringLiteral("显示密码")));
}

// Runs on theme changes and on each password toggle, because the reveal icon depends on both the
// scheme and the flag.
void BasicSetting::_applyTheme()
{
    const AppColorScheme &s = Theme::instance()->scheme();
    m_reveal->setIcon(Icons::icon(QString::fromLatin1(m_passwordShown ? Icons::kVisibilityOff : Icons::kVisibility),
                                  s.onSurfaceVariant, 22));
    m_footer->setColor(s.onSurfaceVariant);
    // The hints are local to _build() and not kept as members, so they are found by object name.
    // Renaming one there without changing it here would leave its colour unset, with no error.
    if (auto *hint = findChild<TextWidget *>(QStringLiteral("loginHint")))
        hint->setColor(s.onSurfaceVariant);
    if (auto *hint = findChild<TextWidget *>(QStringLiteral("readbackHint")))
        hint->setColor(s.onSurfaceVariant);
}
