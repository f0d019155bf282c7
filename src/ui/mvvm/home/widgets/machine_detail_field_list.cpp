/*
 * Creates one line of widgets per record key in the constructor and afterwards only changes the
 * texts in them. Keys, name widgets, value widgets and whole texts are parallel lists, so a key's
 * position in m_keys finds everything about its line. Filling from a record stores the whole text
 * and shows a flattened copy; a left-button release on a value arrives through the event filter
 * and opens the stored text. The record is kept so that a language change can produce the texts
 * again.
 */
#include "mvvm/home/widgets/machine_detail_field_list.h"

#include "feedback/dialogs.h"
#include "i18n/tr.h"
#include "mvvm/pc_home/widgets/sheet_page/machine_field_catalog.h"
#include "mvvm/pc_home/widgets/sheet_page/machine_field_text.h"
#include "widget/text_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// Dynamic property holding the field key on its value widget; the event filter reads it back to
// learn which line was tapped.
const char *const kFieldProperty = "detailField";

} // namespace

MachineDetailFieldList::MachineDetailFieldList(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("machine_detail_fields"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setObjectName(QStringLiteral("machine_detail_fields_viewport"));
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("machine_detail_fields_list"));
    // The lines lie on the page's own background.
    setStyleSheet(QStringLiteral("#machine_detail_fields, #machine_detail_fields_viewport, "
                                 "#machine_detail_fields_list { background: transparent; }"));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(kSideMargin, 4, kSideMargin, 4);
    column->setSpacing(0);
    m_keys = MachineLogModel::keys();
    for (const QString &key : std::as_const(m_keys)) {
        auto *line = new QWidget(list);
        line->setMinimumHeight(kLineHeight);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *name = new TextWidget(MachineFieldCatalog::label(key), line);
        name->setFixedWidth(kNameWidth);
        name->setMaxLines(2);
        name->setColor(QColor::fromRgba(kNameColor));
        auto *separator = new TextWidget(QStringLiteral(": "), line);
        separator->setSoftWrap(false);
        auto *value = new TextWidget(QString(), line);
        value->setSoftWrap(false);
        value->setMaxLines(1);
        value->setOverflow(TextWidget::Overflow::Ellipsis);
        // As high as the line, so the whole line height is the touch target.
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        value->setCursor(Qt::PointingHandCursor);
        value->setProperty(kFieldProperty, key);
        value->installEventFilter(this);
        row->addWidget(name);
        row->addWidget(separator);
        row->addWidget(value, 1);
        column->addWidget(line);
        // These appends keep the lists in step with m_keys. setRecord() writes m_fullValues by
        // index, so the empty entry must already exist.
        m_names << name;
        m_values << value;
        m_fullValues << QString();
    }
    // The stretch takes up spare height, so the lines stay together at the top of a tall page.
    column->addStretch(1);
    setWidget(list);
}

QString MachineDetailFieldList::valueText(const QString &key, const QVariant &value)
{
    return MachineFieldText::readable(key, value);
}

void MachineDetailFieldList::setRecord(const MachineLogModel &record)
{
    m_record = record;
    const QVariantMap json = record.toJson();
    // Every line is written, also for a key the JSON lacks: value() then yields an invalid
    // QVariant, and nothing of the previous record stays behind.
    for (int i = 0; i < m_keys.size(); ++i) {
        const QString text = valueText(m_keys.at(i), json.value(m_keys.at(i)));
        m_fullValues[i] = text;
        // One line: a value with line breaks is shown whole only in the message box.
        QString line = text;
        // Each CR and each LF becomes a space of its own, so "a\r\nb" is shown with two spaces
        // between the letters.
        line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        m_values.at(i)->setText(line);
    }
}

QStringList MachineDetailFieldList::fieldNames() const
{
    return m_keys;
}

QString MachineDetailFieldList::shownValue(const QString &key) const
{
    const TextWidget *value = valueWidget(key);
    return value ? value->text() : QString();
}

TextWidget *MachineDetailFieldList::valueWidget(const QString &key) const
{
    const qsizetype index = m_keys.indexOf(key);
    return index >= 0 ? m_values.at(index) : nullptr;
}

void MachineDetailFieldList::showValue(const QString &key)
{
    const qsizetype index = m_keys.indexOf(key);
    if (index < 0 || m_fullValues.at(index).isEmpty())
        return;
    Dialogs::alert(Tr::t(QStringLiteral("内容")), m_fullValues.at(index), Tr::t(QStringLiteral("确定")));
}

void MachineDetailFieldList::changeEvent(QEvent *event)
{
    // Labels, units, words and dates are the language's.
    if (event->type() == QEvent::LanguageChange) {
        for (int i = 0; i < m_keys.size(); ++i)
            m_names.at(i)->setText(MachineFieldCatalog::label(m_keys.at(i)));
        setRecord(m_record);
    }
    QScrollArea::changeEvent(event);
}

bool MachineDetailFieldList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QVariant key = watched->property(kFieldProperty);
        auto *widget = qobject_cast<QWidget *>(watched);
        // A release that ends outside the value's rectangle opens nothing, so a finger can slide
        // off to call the tap back.
        if (key.isValid() && mouse->button() == Qt::LeftButton && widget &&
            widget->rect().contains(mouse->position().toPoint())) {
            showValue(key.toString());
            return true;
        }
    }
    // QScrollArea filters its content widget's events too, to follow its size, so whatever is not
    // a tap must reach the base class.
    return QScrollArea::eventFilter(watched, event);
}
