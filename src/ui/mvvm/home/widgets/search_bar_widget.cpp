/*
 * Joins a text field and a button into one search row, where a click and the Return key both emit
 * searchRequested with the field's text at that moment, even when it is empty.
 */
#include "mvvm/home/widgets/search_bar_widget.h"

#include "i18n/tr.h"
#include "style/icons.h"
#include "style/theme.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

SearchBarWidget::SearchBarWidget(QWidget *parent) : QWidget(parent)
{
    m_edit = new QLineEdit;
    m_edit->setObjectName(QStringLiteral("homeSearchEdit"));
    m_edit->setFixedHeight(kHeight);
    m_edit->setClearButtonEnabled(true);
    Tr::bindPlaceholder(m_edit, QStringLiteral("搜索IP"));
    m_icon = m_edit->addAction(QIcon(), QLineEdit::LeadingPosition);

    m_button = new QPushButton;
    m_button->setObjectName(QStringLiteral("homeSearchButton"));
    m_button->setFixedHeight(kHeight);
    m_button->setCursor(Qt::PointingHandCursor);
    Tr::bindText(m_button, QStringLiteral("搜索"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(8);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);

    connect(m_button, &QPushButton::clicked, this, [this] { emit searchRequested(m_edit->text()); });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { emit searchRequested(m_edit->text()); });
    connect(Theme::instance(), &Theme::changed, this, &SearchBarWidget::restyle);
    // Theme::changed reports only later switches, so the first colouring is done here; m_icon must
    // already exist, as it was added with an empty icon.
    restyle();
}

QString SearchBarWidget::text() const
{
    return m_edit->text();
}

void SearchBarWidget::clear()
{
    // Emits no searchRequested, since only a click or Return does, so a caller that wants the
    // search dropped must do that itself.
    m_edit->clear();
}

void SearchBarWidget::restyle()
{
    m_icon->setIcon(Icons::icon(QString::fromLatin1(Icons::kSearch), Theme::instance()->scheme().onSurfaceVariant, 20));
}
