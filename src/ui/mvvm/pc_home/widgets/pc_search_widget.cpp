/*
 * Builds the search box and turns typing, Enter and the two buttons into the textEdited and
 * submitted signals. The line edit holds the text; the clear icon is shown or hidden from it after
 * each change made through this class. Colours, icons and shadow are set apart from the layout in
 * _restyle(), which runs again when the theme or the screen changes. The hover effect comes from
 * an event filter on the field's frame, which changes the remembered shadow level.
 */
#include "mvvm/pc_home/widgets/pc_search_widget.h"

#include "i18n/tr.h"
#include "style/app_theme.h"
#include "style/icons.h"
#include "style/theme.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int kIconSize = 18;

// Keeps the alpha as #AARRGGBB, a form Qt style sheets accept. The plain name() would drop it and
// turn the 8 % hover tint into a solid colour.
QString css(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

} // namespace

PcSearchWidget::PcSearchWidget(QWidget *parent) : QWidget(parent)
{
    // The order matters: the other two calls use the widgets that _build() creates.
    _build();
    _restyle();
    _updateClearIcon();
    connect(Theme::instance(), &Theme::changed, this, &PcSearchWidget::_restyle);
}

void PcSearchWidget::_build()
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4); // room for the field's shadow
    row->setSpacing(10);

    m_field = new QFrame(this);
    m_field->setObjectName(QStringLiteral("pcSearchField"));
    m_field->setFixedSize(kFieldWidth, kFieldHeight);
    // The frame is a plain QFrame, so its Enter and Leave events are caught here in eventFilter().
    m_field->installEventFilter(this);
    auto *inner = new QHBoxLayout(m_field);
    inner->setContentsMargins(12, 0, 6, 0);
    inner->setSpacing(6);

    auto *icon = new QLabel(m_field);
    icon->setObjectName(QStringLiteral("pcSearchIcon"));
    icon->setFixedSize(kIconSize, kIconSize);
    inner->addWidget(icon);

    m_edit = new QLineEdit(m_field);
    m_edit->setObjectName(QStringLiteral("pcSearchEdit"));
    m_edit->setFrame(false);
    Tr::bindPlaceholder(m_edit, QStringLiteral("搜索IP"));
    inner->addWidget(m_edit, 1);

    m_clear = new QToolButton(m_field);
    m_clear->setObjectName(QStringLiteral("pcSearchClear"));
    m_clear->setFixedSize(28, 28);
    m_clear->setIconSize(QSize(kIconSize, kIconSize));
    m_clear->setCursor(Qt::PointingHandCursor);
    // A click on the icon must not take the focus from the line edit.
    m_clear->setFocusPolicy(Qt::NoFocus);
    Tr::bindToolTip(m_clear, QStringLiteral("清除"));
    inner->addWidget(m_clear);

    m_submit = new QPushButton(this);
    m_submit->setObjectName(QStringLiteral("pcSearchSubmit"));
    m_submit->setCursor(Qt::PointingHandCursor);
    m_submit->setFixedHeight(kFieldHeight);
    Tr::bindText(m_submit, QStringLiteral("搜索"));

    row->addWidget(m_field);
    row->addWidget(m_submit);
    row->addStretch(1);

    auto *shadow = new QGraphicsDropShadowEffect(m_field);
    shadow->setOffset(0, 1);
    m_field->setGraphicsEffect(shadow);

    // QLineEdit emits textEdited for user edits only, not for setText() or clear(). Code that
    // changes the text that way has to update the clear icon itself.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        _updateClearIcon();
        emit textEdited(text);
    });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { emit submitted(m_edit->text()); });
    connect(m_submit, &QPushButton::clicked, this, [this] { emit submitted(m_edit->text()); });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        // Empties the field and shows the whole table again: the table never keeps a filter
        // the box no longer shows.
        m_edit->clear();
        // clear() raises no textEdited, so the icon and both signals are handled by hand. They go
        // out after the field is empty, so a receiver that reads text() sees the same empty
        // string.
        _updateClearIcon();
        m_edit->setFocus();
        emit textEdited(QString());
        emit submitted(QString());
    });
}

QString PcSearchWidget::text() const
{
    return m_edit->text();
}

void PcSearchWidget::setText(const QString &text)
{
    m_edit->setText(text);
    _updateClearIcon();
}

void PcSearchWidget::_updateClearIcon()
{
    m_clear->setVisible(!m_edit->text().isEmpty());
}

// The level sets blur and offset together: 1 gives a blur of 4 and an offset of 1, 3 gives 12 and
// 3. It is stored so that _restyle() can renew the shadow's colour without losing the hover state.
void PcSearchWidget::_setElevation(int level)
{
    m_elevation = level;
    if (auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(m_field->graphicsEffect())) {
        const AppColorScheme &s = Theme::instance()->scheme();
        shadow->setBlurRadius(level * 4);
        shadow->setOffset(0, level);
        shadow->setColor(AppTheme::withAlpha(s.shadow.isValid() ? s.shadow : QColor(Qt::black), s.dark ? 0.6 : 0.25));
    }
}

void PcSearchWidget::_restyle()
{
    const AppColorScheme &s = Theme::instance()->scheme();
    // The one sheet on the frame also reaches the edit and the clear button through their object
    // names, so renaming one in _build() loses its style here. The radii 20 and 14 are half the 40
    // high field and the 28 wide button, which makes the ends round.
    m_field->setStyleSheet(
        QStringLiteral("QFrame#pcSearchField { background-color: %1; border-radius: 20px; }"
                       "QLineEdit#pcSearchEdit { background: transparent; border: none; padding: 0; color: %2;"
                       " selection-background-color: %3; selection-color: %4; }"
                       "QToolButton#pcSearchClear { border: none; border-radius: 14px; background: transparent; }"
                       "QToolButton#pcSearchClear:hover { background: %5; }")
            .arg(css(s.surface), css(s.onSurface), css(s.primary), css(s.onPrimary),
                 css(AppTheme::withAlpha(s.onSurface, 0.08))));
    const QColor iconColor = s.onSurfaceVariant.isValid() ? s.onSurfaceVariant : s.onSurface;
    // The label is not kept as a member; it is found by the object name given in _build().
    if (auto *icon = m_field->findChild<QLabel *>(QStringLiteral("pcSearchIcon")))
        icon->setPixmap(Icons::pixmap(QString::fromLatin1(Icons::kSearch), kIconSize, iconColor, devicePixelRatioF()));
    m_clear->setIcon(Icons::icon(QString::fromLatin1(Icons::kClear), iconColor, kIconSize));
    _setElevation(m_elevation);
}

void PcSearchWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ScreenChangeInternal)
        _restyle(); // the icons are drawn for the screen's pixel ratio
    QWidget::changeEvent(event);
}

bool PcSearchWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Moving onto the edit or the clear button inside the frame sends the frame no Leave, so it
    // stays raised. The events are only observed and go on to their target.
    if (watched == m_field) {
        if (event->type() == QEvent::Enter)
            _setElevation(3);
        else if (event->type() == QEvent::Leave)
            _setElevation(1);
    }
    return QWidget::eventFilter(watched, event);
}
