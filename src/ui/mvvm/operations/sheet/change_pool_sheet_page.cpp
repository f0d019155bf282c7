/*
 * Builds the pool change sheet and mirrors the operation's state in it. Taps on cards, the work
 * type buttons and the action button call the operation directly; its refresh signal then leads to
 * rebuild(), which brings cards, selection, work type and button text up to date. The cards live
 * in a box of their own inside the body, while the action bar sits in the page's outer layout.
 * sizeHint() adds these parts up again and limits the result.
 */
#include "mvvm/operations/sheet/change_pool_sheet_page.h"

#include "i18n/tr.h"
#include "model/pool_model.h"
#include "mvvm/operations/change_pool_operation.h"
#include "mvvm/operations/sheet/change_pool_card.h"
#include "widget/sheet_top_bar.h"
#include "widget/text_widget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ChangePoolSheetPage::ChangePoolSheetPage(ChangePoolOperation *operation, QWidget *parent)
    : SheetPage(QStringLiteral("矿池设置"), kMinWidth, kMaxWidth, parent), m_operation(operation)
{
    setObjectName(ChangePoolOperation::kSheet);
    body()->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    body()->setSpacing(0);
    m_cardBox = new QWidget(this);
    auto *cards = new QVBoxLayout(m_cardBox);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(kCardSpacing);
    body()->addWidget(m_cardBox);
    body()->addStretch(1);

    // The bar stays below the scrolling cards, whatever their number.
    m_actionBar = new QWidget(this);
    m_actionBar->setObjectName(QStringLiteral("changePoolActionBar"));
    auto *bar = new QHBoxLayout(m_actionBar);
    bar->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    bar->setSpacing(0);
    bar->addStretch(1);
    // Appends to the bar's layout, so it has to run after that layout is made and before the
    // action button is added, which puts the choices to the button's left.
    buildWorkerType(m_actionBar);
    bar->addSpacing(kMargin);
    m_action = new QPushButton(m_actionBar);
    m_action->setObjectName(QStringLiteral("changePoolAction"));
    m_action->setCursor(Qt::PointingHandCursor);
    m_action->setMinimumSize(100, 40);
    connect(m_action, &QPushButton::clicked, operation, &ChangePoolOperation::start);
    bar->addWidget(m_action);
    // Relies on the page's own layout being a QVBoxLayout; with another kind the cast would give
    // null.
    qobject_cast<QVBoxLayout *>(layout())->addWidget(m_actionBar);

    connect(operation, &ViewController::refresh, this, &ChangePoolSheetPage::rebuild);
    Tr::bind(m_action, [this] { _retranslate(); });
    rebuild({});
}

void ChangePoolSheetPage::buildWorkerType(QWidget *bar)
{
    auto *row = qobject_cast<QHBoxLayout *>(bar->layout());
    m_workerLabel = new TextWidget(QString(), bar);
    m_workerLabel->setSoftWrap(false);
    m_workerLabel->setTextKey(QStringLiteral("矿工号拼接形式"));
    row->addWidget(m_workerLabel);
    row->addSpacing(8);
    m_workTypes = new QButtonGroup(this);
    const QList<QPair<int, QString>> choices{{ChangePoolOperation::kWorkTypeWorkerIp, QStringLiteral("矿工号1")},
                                             {ChangePoolOperation::kWorkTypeWorker, QStringLiteral("矿工号2")}};
    for (const auto &[value, key] : choices) {
        if (value != choices.first().first)
            row->addSpacing(kRadioSpacing);
        // The text belongs to the button, so a tap on it chooses too.
        auto *radio = new QRadioButton(bar);
        radio->setObjectName(QStringLiteral("workType%1").arg(value));
        radio->setCursor(Qt::PointingHandCursor);
        Tr::bindText(radio, key);
        // The work type value doubles as the button's id in the group, so clicks and lookups need
        // no separate mapping.
        m_workTypes->addButton(radio, value);
        row->addWidget(radio);
    }
    // idClicked comes from clicks and not from setChecked(), so rebuild() can set the choice
    // without calling back into the operation.
    connect(m_workTypes, &QButtonGroup::idClicked, m_operation, &ChangePoolOperation::setWorkType);
}

QRadioButton *ChangePoolSheetPage::workTypeButton(int workType) const
{
    return qobject_cast<QRadioButton *>(m_workTypes->button(workType));
}

void ChangePoolSheetPage::rebuild(const QStringList &viewIds)
{
    if (!ViewController::concerns(viewIds, ChangePoolOperation::kSheet))
        return;
    // The cards come first: the selection below runs over m_cards, and the button text depends on
    // whether there are any.
    _syncCards();
    const QString chosen = m_operation->selectPoolId();
    // A pool without an id compares as an empty string, so without the first test such cards would
    // all look chosen while nothing is.
    for (ChangePoolCard *card : std::as_const(m_cards))
        card->setSelected(!chosen.isEmpty() && card->pool().id.value_or(QString()) == chosen);
    // A work type with no matching button leaves the current choice as it is.
    if (QAbstractButton *radio = m_workTypes->button(m_operation->workType()))
        radio->setChecked(true);
    _retranslate();
}

void ChangePoolSheetPage::_syncCards()
{
    const QList<PoolModel> pools = m_operation->poolList();
    QList<PoolModel> shown;
    for (const ChangePoolCard *card : std::as_const(m_cards))
        shown << card->pool();
    // Compares whole pools in order, so an edit, a removal or a new order rebuilds the cards,
    // while a mere change of selection keeps them. Card pointers obtained from cards() do not
    // outlast a rebuild.
    if (shown == pools)
        return;
    qDeleteAll(m_cards);
    m_cards.clear();
    auto *column = qobject_cast<QVBoxLayout *>(m_cardBox->layout());
    for (const PoolModel &pool : pools) {
        auto *card = new ChangePoolCard(pool, m_cardBox);
        connect(card, &ChangePoolCard::tapped, m_operation, &ChangePoolOperation::selectPool);
        column->addWidget(card);
        m_cards.append(card);
    }
    // The size hint depends on the cards, so the parent layout has to be told to ask for it again.
    updateGeometry();
}

void ChangePoolSheetPage::_retranslate()
{
    m_action->setText(Tr::t(m_cards.isEmpty() ? QStringLiteral("新建矿池") : QStringLiteral("保存")));
}

QSize ChangePoolSheetPage::sizeHint() const
{
    const QWidget *bodyWidget = body()->parentWidget();
    const QSize content = bodyWidget->sizeHint();
    const QSize bar = m_actionBar->sizeHint();
    int height = topBar()->sizeHint().height() + content.height() + bar.height();
    // The height is capped only inside another window: parts adding up to 900 in a host 800 high
    // give 680. A page that is its own window has no such host and keeps the full sum.
    if (const QWidget *host = window(); host && host != this)
        height = qMin(height, int(host->height() * kMaxHeightFactor));
    // The wider of content and bar counts, within the limits: 300 and 450 give 450, while 700
    // gives 560.
    return {qBound(kMinWidth, qMax(content.width(), bar.width()), kMaxWidth), height};
}
