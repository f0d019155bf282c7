/*
 * Lets the operator enter an hour and a minute in two text fields and reports them by signal. The
 * OK button and Return lead to accept, which emits picked only if both values are in range and
 * otherwise sets m_invalid, shown by applyTheme as error colours until the next change. The event
 * filter on the fields turns the arrow keys into step and Escape into reject. The widget never
 * closes itself: the receiver of picked and cancelled has to do it.
 */
#include "mvvm/pc_setting/schedule/time_picker_dialog.h"

#include "style/theme.h"
#include "widget/text_widget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Both limits are inclusive, so the ranges have max + 1 values, the number step wraps around.
constexpr int kMaxHour = 23;
constexpr int kMaxMinute = 59;
constexpr int kFieldHeight = 72;

// Pads to a width of two with zeros: 7 becomes "07", 12 stays "12".
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

TimePickerDialog::TimePickerDialog(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("time_picker"));
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(16);

    auto *heading = new TextWidget(QString(), this);
    heading->setTextKey(QStringLiteral("选择时间"));
    heading->setTextStyle(14, QFont::DemiBold);
    column->addWidget(heading);

    auto *fields = new QHBoxLayout;
    fields->setSpacing(8);
    auto *hourColumn = new QWidget(this);
    m_hour = makeField(QStringLiteral("选择小时"), hourColumn);
    auto *colon = new TextWidget(QStringLiteral(":"), this);
    colon->setTextStyle(40);
    colon->setAlignment(Qt::AlignCenter);
    colon->setFixedHeight(kFieldHeight);
    auto *minuteColumn = new QWidget(this);
    m_minute = makeField(QStringLiteral("选择分钟"), minuteColumn);
    fields->addWidget(hourColumn, 1);
    fields->addWidget(colon, 0, Qt::AlignTop);
    fields->addWidget(minuteColumn, 1);
    column->addLayout(fields);

    m_error = new TextWidget(QString(), this);
    m_error->setTextStyle(12);
    column->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("time_picker_cancel"));
    m_cancel->setFlat(true);
    Tr::bindText(m_cancel, QStringLiteral("取消"));
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("time_picker_ok"));
    m_ok->setFlat(true);
    Tr::bindText(m_ok, QStringLiteral("确定"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    column->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_cancel, &QPushButton::clicked, this, &TimePickerDialog::reject);
    connect(Theme::instance(), &Theme::changed, this, &TimePickerDialog::applyTheme);
    applyTheme();
    // Fills and colours the fields and clears the error, so it has to wait until m_hour, m_minute
    // and m_error all exist.
    setEntry(twoDigits(0), twoDigits(0));
    m_hour->setFocus();
}

QLineEdit *TimePickerDialog::makeField(const QString &captionKey, QWidget *column)
{
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *field = new QLineEdit(column);
    field->setAlignment(Qt::AlignCenter);
    field->setFixedHeight(kFieldHeight);
    field->setMaxLength(2);
    // Permits an empty field so that the old value can be deleted while typing. Range is not its
    // concern: "99" can be typed and is caught by accept.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), field));
    QFont font = field->font();
    font.setPixelSize(40);
    field->setFont(font);
    field->installEventFilter(this);
    // textEdited reports edits by the user but not setText, which is why setEntry and step clear
    // the error themselves.
    connect(field, &QLineEdit::textEdited, this, [this] { setInvalid(false); });
    // QLineEdit emits this only for input its validator accepts. The empty text is acceptable too,
    // so Return in an empty field still reaches accept and shows the error.
    connect(field, &QLineEdit::returnPressed, this, [this] { accept(); });
    layout->addWidget(field);
    auto *caption = new TextWidget(QString(), column);
    caption->setTextKey(captionKey);
    caption->setTextStyle(12);
    layout->addWidget(caption);
    return field;
}

QString TimePickerDialog::errorText() const
{
    return m_error->text();
}

// Takes the texts unchecked; values out of range are noticed only by accept.
void TimePickerDialog::setEntry(const QString &hour, const QString &minute)
{
    m_hour->setText(hour);
    m_minute->setText(minute);
    setInvalid(false);
}

// Gives no value for an empty field, because toInt fails on it, and for numbers past max: with max
// 23, "7" gives 7 and "24" gives nothing.
std::optional<int> TimePickerDialog::valueOf(const QLineEdit *field, int max)
{
    bool ok = false;
    const int value = field->text().toInt(&ok);
    if (!ok || value < 0 || value > max)
        return std::nullopt;
    return value;
}

// One bad field is enough to refuse, and both are then marked. The result tells a direct caller
// whether picked was emitted.
bool TimePickerDialog::accept()
{
    const std::optional<int> hour = valueOf(m_hour, kMaxHour);
    const std::optional<int> minute = valueOf(m_minute, kMaxMinute);
    if (!hour || !minute) {
        setInvalid(true);
        return false;
    }
    emit picked(*hour, *minute);
    return true;
}

void TimePickerDialog::reject()
{
    emit cancelled();
}

// Adding max + 1 before the remainder keeps the sum from going negative. For hours, 23 up is 48 %
// 24 = 0 and 0 down is 23 % 24 = 23. An empty or invalid field counts as 0, so one step up gives
// "01".
void TimePickerDialog::step(QLineEdit *field, int max, int delta)
{
    const int value = valueOf(field, max).value_or(0);
    field->setText(twoDigits((value + delta + max + 1) % (max + 1)));
    setInvalid(false);
}

bool TimePickerDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Selecting is put off to the next turn of the event loop, as the focus handling still to
    // come, a mouse click's included, would undo it. The event itself is passed on.
    if (event->type() == QEvent::FocusIn && (watched == m_hour || watched == m_minute)) {
        // Two-digit fields: typing should replace the shown value, not append to it.
        QTimer::singleShot(0, watched, [field = static_cast<QLineEdit *>(watched)] { field->selectAll(); });
    }
    if (event->type() == QEvent::KeyPress && (watched == m_hour || watched == m_minute)) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int max = watched == m_hour ? kMaxHour : kMaxMinute;
        // Returning true keeps the handled keys from the field and from the widgets above it;
        // everything else goes on to the base class.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            step(static_cast<QLineEdit *>(watched), max, key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The flag has to be set before applyTheme, which picks the border colours from it.
void TimePickerDialog::setInvalid(bool invalid)
{
    m_invalid = invalid;
    if (invalid)
        m_error->setTextKey(QStringLiteral("时间无效"));
    else
        m_error->setText(QString());
    applyTheme();
}

// While the entry is invalid, the focused border uses the error colour too; otherwise the field
// being edited would look valid.
void TimePickerDialog::applyTheme()
{
    const AppColorScheme &s = Theme::instance()->scheme();
    const QString border = m_invalid ? s.error.name() : s.outline.name();
    const QString sheet =
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                       " padding: 0; } QLineEdit:focus { border: 2px solid %4; }")
            .arg(s.surfaceVariant.name(), s.onSurface.name(), border, m_invalid ? s.error.name() : s.primary.name());
    m_hour->setStyleSheet(sheet);
    m_minute->setStyleSheet(sheet);
    m_error->setColor(s.errorText);
}
