/*
 * Shows one stored machine row as a grouped list of labelled fields, and can swap that list for
 * the miner's raw reply or for a notice that the row is gone. The constructor builds the widgets
 * once; later reads only change their contents. _doInit reads the row into m_model and
 * m_machineMap, _rebuildList writes the values into the lines, and _applyMode picks the visible
 * page and the button's role. A query starts in requestLatest and ends in _onReply, which sets
 * m_rawReply; as long as that string is non-empty, the raw page wins over the list.
 */
#include "mvvm/pc_home/widgets/sheet_page/detail_content.h"

#include "db/machine_log_dao.h"
#include "db/trend_store.h"
#include "feedback/dialogs.h"
#include "feedback/loading.h"
#include "i18n/tr.h"
#include "mvvm/pc_home/widgets/sheet_page/detail_field_line.h"
#include "mvvm/pc_home/widgets/sheet_page/machine_field_catalog.h"
#include "mvvm/pc_home/widgets/sheet_page/machine_field_text.h"
#include "mvvm/pc_home/widgets/sheet_page/miner_trend_panel.h"
#include "service/db_service.h"
#include "style/app_theme.h"
#include "style/theme.h"
#include "utils/logger.h"
#include "widget/raw_reply_view.h"
#include "widget/text_widget.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHash>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace {

// Dynamic property that ties a value widget to its field key: the constructor sets it, eventFilter
// reads it back to know which field was clicked.
const char *const kFieldProperty = "detailField";

// These values are used as indexes into m_stack, so their order must match the order of the
// addWidget calls in the constructor.
enum Page { ListPage, RawPage, MissingPage };

} // namespace

DetailContent::DetailContent(qint64 rowId, DetailQuery query, RowReader reader, QWidget *parent)
    : QWidget(parent), m_rowId(rowId), m_query(std::move(query)), m_reader(std::move(reader))
{
    setObjectName(QStringLiteral("machine_detail_sheet_page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *stackHost = new QWidget(this);
    m_stack = new QStackedLayout(stackHost);

    // The field list: one line per field, scrolled without a scroll bar.
    m_listArea = new QScrollArea(stackHost);
    m_listArea->setFrameShape(QFrame::NoFrame);
    m_listArea->setWidgetResizable(true);
    m_listArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list lies on the sheet's own surface.
    m_listArea->setObjectName(QStringLiteral("machine_detail_list_area"));
    m_listArea->viewport()->setObjectName(QStringLiteral("machine_detail_list_viewport"));
    m_listArea->setStyleSheet(QStringLiteral("#machine_detail_list_area, #machine_detail_list_viewport, "
                                             "#machine_detail_list { background: transparent; }"));
    // Created without a parent because setWidget below hands it to the scroll area. Its layout has
    // to be in place before that call, or the list would not become visible in the area.
    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("machine_detail_list"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    m_listLayout->setSpacing(0);
    m_trend = new MinerTrendPanel(MinerTrendPanel::dbServiceReader(), m_list);
    m_listLayout->addWidget(m_trend);
    // No group has the value -1, so the first key always opens a title.
    int previousGroup = -1;
    // ordered() returns the keys group by group, so comparing with the previous group is enough to
    // give each group one title. A group without keys gets none.
    for (const QString &key : MachineFieldCatalog::ordered(MachineLogModel::keys())) {
        const int group = int(MachineFieldCatalog::field(key).group);
        if (group != previousGroup) {
            auto *title = new TextWidget(QString(), m_list);
            title->setObjectName(QStringLiteral("detail_group_title"));
            title->setTextStyle(13, QFont::Bold);
            m_listLayout->addSpacing(previousGroup < 0 ? 4 : kGroupSpacing);
            m_listLayout->addWidget(title);
            m_listLayout->addSpacing(2);
            // The title is still empty here; _retranslate fills it from the group number kept
            // beside it.
            m_groupTitles.append({group, title});
            previousGroup = group;
        }
        auto *line = new DetailFieldLine(key, m_list);
        line->value()->setProperty(kFieldProperty, key);
        line->value()->installEventFilter(this);
        m_listLayout->addWidget(line);
        m_lines << line;
    }
    // Takes up the spare height, so a list shorter than the area stays packed at the top instead
    // of spreading its lines.
    m_listLayout->addStretch(1);
    m_listArea->setWidget(m_list);
    m_stack->addWidget(m_listArea);

    // The raw reply: selectable, scrolled.
    auto *rawHost = new QWidget(stackHost);
    auto *rawLayout = new QVBoxLayout(rawHost);
    rawLayout->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    m_raw = new RawReplyView(13, rawHost);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(13);
    m_raw->setFont(mono);
    rawLayout->addWidget(m_raw);
    m_stack->addWidget(rawHost);

    // A row that is gone (a rescan empties the table).
    m_missing = new TextWidget(QString(), stackHost);
    m_missing->setAlignment(Qt::AlignCenter);
    m_missing->setTextKey(QStringLiteral("该机器的数据已不存在, 请重新扫描后查看"));
    auto *missingHost = new QWidget(stackHost);
    auto *missingLayout = new QVBoxLayout(missingHost);
    missingLayout->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    missingLayout->addWidget(m_missing, 0, Qt::AlignCenter);
    m_stack->addWidget(missingHost);

    column->addWidget(stackHost, 1);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(kButtonMargin, kButtonMargin, kButtonMargin, kButtonMargin);
    buttonRow->addStretch(1);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("machine_detail_request_button"));
    m_button->setCursor(Qt::PointingHandCursor);
    // Tests m_rawReply, as _applyMode does when it sets the button's text, so the action and the
    // caption always agree.
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_rawReply.isEmpty())
            requestLatest();
        else
            showFields();
    });
    buttonRow->addWidget(m_button);
    column->addLayout(buttonRow);

    connect(Theme::instance(), &Theme::changed, this, &DetailContent::_applyColors);
    // These three need the button, the raw view and all the lines to exist, so they come last.
    // _retranslate runs _applyMode before a row has been read and so selects the missing page for
    // a moment; _doInit then settles the real one.
    _applyColors();
    _retranslate();
    _doInit();
}

DetailContent::RowReader DetailContent::dbServiceReader()
{
    // The service is looked up on each read, not when the reader is made, so a reader created
    // before the database is ready works once it is.
    return [](qint64 id) -> std::optional<MachineLogModel> {
        DbService *db = DbService::to();
        if (!db || !db->machineLogDao()) {
            Logger::log(QStringLiteral("查询数据失败, 数据库服务未就绪 - id = ") + QString::number(id));
            return std::nullopt;
        }
        return db->machineLogDao()->selectById(id);
    };
}

DetailContent::RowReader DetailContent::daoReader(MachineLogDao *dao)
{
    // Captures the bare pointer without owning it: the DAO must outlive every copy of this reader.
    // A null DAO simply yields no row.
    return [dao](qint64 id) -> std::optional<MachineLogModel> { return dao ? dao->selectById(id) : std::nullopt; };
}

void DetailContent::reload()
{
    _doInit();
}

void DetailContent::_doInit()
{
    Logger::log(QStringLiteral("查询数据  ") + QString::number(m_rowId));
    // Dropped before reading, so that a reader that is unset or throws leaves the page without a
    // row instead of showing the previous one as current.
    m_model.reset();
    try {
        if (m_reader)
            m_model = m_reader(m_rowId);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("查询数据出现异常 - ") + QString::fromUtf8(e.what()));
    }
    if (!m_model)
        Logger::log(QStringLiteral("查询数据为空, 该机器的数据已不存在 - id = ") + QString::number(m_rowId));
    // Kept in the order of MachineLogModel::keys(), not in display order. An empty map is the sign
    // for "no row" that the list methods test. A key that toJson() left out is stored as an
    // invalid value and later reads "null".
    m_machineMap.clear();
    if (m_model) {
        const QVariantMap json = m_model->toJson();
        for (const QString &key : MachineLogModel::keys())
            m_machineMap.append({key, json.value(key)});
    }
    _rebuildList();
    m_trend->setIdentity(m_model ? TrendStore::identityOf(m_model->mac, m_model->dna) : QString());
    // Comes after the new texts are set, so that listeners of modeChanged find the list already up
    // to date.
    _applyMode();
}

QString DetailContent::valueText(const QString &fieldName, const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("null");
    return MachineFieldText::readable(fieldName, value);
}

void DetailContent::_rebuildList()
{
    // The lines stand in catalog order and the map in model order, so values are matched by key
    // and not by position.
    QHash<QString, QVariant> values;
    for (const auto &entry : std::as_const(m_machineMap))
        values.insert(entry.first, entry.second);
    for (DetailFieldLine *line : std::as_const(m_lines)) {
        QString text;
        // Without a row the lines are blanked; otherwise each lookup would miss and every field
        // would claim to be "null".
        if (!m_machineMap.isEmpty())
            text = valueText(line->key(), values.value(line->key()));
        // One line: a value with line breaks is shown whole only in the alert.
        text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // By now a CR LF pair has become two spaces, so "a\r\nb" shows as "a  b". m_machineMap
        // keeps the unaltered value for showValue.
        line->setValueText(text);
    }
}

void DetailContent::_retranslate()
{
    for (const auto &[group, title] : std::as_const(m_groupTitles))
        title->setText(Tr::t(MachineFieldCatalog::groupKey(MachineFieldCatalog::Group(group))));
    for (DetailFieldLine *line : std::as_const(m_lines))
        line->retranslate();
    // Units, words and date formats of the values are the language's too.
    _rebuildList();
    // The button's caption and tooltip are set only there, so this call is what translates them.
    _applyMode();
}

QStringList DetailContent::fieldNames() const
{
    QStringList names;
    // The lines exist even when no row does, so the map decides whether there is anything to name.
    if (m_machineMap.isEmpty())
        return names;
    for (const DetailFieldLine *line : m_lines)
        names << line->key();
    return names;
}

DetailFieldLine *DetailContent::line(const QString &fieldName) const
{
    for (DetailFieldLine *line : m_lines) {
        if (line->key() == fieldName)
            return line;
    }
    return nullptr;
}

// Returns the text held by the line, with line breaks already replaced, so it can differ from
// valueText for the same field.
QString DetailContent::shownValue(const QString &fieldName) const
{
    const DetailFieldLine *found = line(fieldName);
    return found && !m_machineMap.isEmpty() ? found->value()->text() : QString();
}

QString DetailContent::shownLabel(const QString &fieldName) const
{
    const DetailFieldLine *found = line(fieldName);
    return found ? found->label()->text() : QString();
}

QStringList DetailContent::groupTitles() const
{
    QStringList titles;
    for (const auto &entry : m_groupTitles)
        titles << entry.second->text();
    return titles;
}

void DetailContent::showValue(const QString &fieldName)
{
    // Reads from m_machineMap, not from the line, to get the line breaks back. An unknown field,
    // or no row at all, falls through without opening an alert.
    for (const auto &entry : std::as_const(m_machineMap)) {
        if (entry.first != fieldName)
            continue;
        QString text = valueText(entry.first, entry.second);
        // The value as the miner sent it too, where the readable form differs from it.
        const QString stored = entry.second.toString();
        // An absent value stays a lone "null". Otherwise the stored text follows on a second line
        // only if formatting changed it; a plain "abc" that reads the same is shown once.
        if (!entry.second.isNull() && !stored.isEmpty() && stored != text)
            text += QLatin1Char('\n') + stored;
        Logger::log(text);
        Dialogs::alert(Tr::t(QStringLiteral("内容")), text, Tr::t(QStringLiteral("确定")));
        return;
    }
}

void DetailContent::requestLatest()
{
    if (m_querying || !m_model || !m_query)
        return;
    // Set before the query starts because `done` may run at once; setting it afterwards would
    // leave the page marked as querying for good. _applyMode then disables the query button.
    m_querying = true;
    _applyMode();
    Loading::show();
    // The answer may arrive after the sheet was closed and this widget destroyed; the guarded
    // pointer then reads null and only the loading indicator is finished.
    QPointer<DetailContent> self(this);
    // Shared by all copies of `done`, so only the first answer counts. If the query answers and
    // then throws, the catch block's call returns early and cannot overwrite the reply.
    auto answered = std::make_shared<bool>(false);
    auto done = [self, answered](const QString &reply) {
        if (*answered)
            return;
        *answered = true;
        if (reply.isEmpty())
            Loading::error(Tr::t(QStringLiteral("请重试")));
        else
            Loading::success(kSuccessMs);
        if (self)
            self->_onReply(reply);
        Loading::dismiss(kDismissMs);
    };
    try {
        // The row is passed by reference to m_model, which reload() resets. A query that answers
        // later must copy whatever it still needs.
        m_query(*m_model, done);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("获取机器最新数据出现异常 - ") + QString::fromUtf8(e.what()));
        // A thrown error ends like a miner that gave no answer, so the indicator closes and the
        // button is released.
        done(QString());
    }
}

void DetailContent::_onReply(const QString &reply)
{
    // Cleared before _applyMode, which would otherwise keep the button disabled.
    m_querying = false;
    // An empty reply is stored too: if a raw reply was on screen, the page falls back to the list
    // or the notice.
    m_rawReply = reply;
    if (!reply.isEmpty())
        m_raw->setPlainText(reply);
    _applyMode();
}

void DetailContent::showFields()
{
    if (m_rawReply.isEmpty())
        return;
    // Must be emptied before _doInit, whose _applyMode would otherwise choose the raw page again.
    m_rawReply.clear();
    m_raw->clear();
    _doInit();
}

void DetailContent::_applyMode()
{
    // A raw reply outranks everything, even a row that has vanished since; without one, the
    // presence of m_model decides between the list and the notice.
    const int page = !m_rawReply.isEmpty() ? RawPage : (m_model ? ListPage : MissingPage);
    // Taken before the switch, so modeChanged fires only on a real change of page, and at the end,
    // when the button already matches.
    const bool changed = m_stack->currentIndex() != page;
    m_stack->setCurrentIndex(page);
    if (page == RawPage) {
        m_button->setText(Tr::t(QStringLiteral("详情格式化")));
        m_button->setToolTip(QString());
        m_button->setEnabled(true);
    } else {
        m_button->setText(Tr::t(QStringLiteral("详情查询")));
        m_button->setToolTip(Tr::t(QStringLiteral("获取机器最新数据")));
        m_button->setEnabled(m_model.has_value() && m_query && !m_querying);
    }
    if (changed)
        emit modeChanged();
}

void DetailContent::_applyColors()
{
    const AppColorScheme &scheme = Theme::instance()->scheme();
    // The value is what the eye looks for; the label leads to it, the key stays in the back.
    const QColor label = AppTheme::withAlpha(scheme.onSurfaceVariant, 0.85);
    const QColor key = AppTheme::withAlpha(scheme.onSurfaceVariant, 0.55);
    for (const auto &entry : std::as_const(m_groupTitles))
        entry.second->setColor(scheme.dark ? scheme.primary : scheme.tertiary);
    for (DetailFieldLine *line : std::as_const(m_lines))
        line->setColors(label, scheme.onSurface, key);
    // The palette makes the text area's base transparent, and the style sheet does the same for
    // the frame, so the sheet's surface shows through. The style sheet picks the view by object
    // name, so the two must stay in step.
    QPalette pal = m_raw->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    m_raw->setPalette(pal);
    m_raw->setStyleSheet(QStringLiteral(
        "QPlainTextEdit#machine_detail_raw_reply { background: transparent; border: none; padding: 0; }"));
}

bool DetailContent::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QVariant field = watched->property(kFieldProperty);
        auto *widget = qobject_cast<QWidget *>(watched);
        // Only a left release inside the value counts. Qt sends the release to the widget that was
        // pressed, so dragging off before letting go cancels the click.
        if (field.isValid() && mouse->button() == Qt::LeftButton && widget &&
            widget->rect().contains(mouse->position().toPoint())) {
            showValue(field.toString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DetailContent::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
    QWidget::changeEvent(event);
}
