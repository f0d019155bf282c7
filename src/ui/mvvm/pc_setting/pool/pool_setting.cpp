/*
 * Shows the stored pools as a list of cards and passes the operator's add, edit and delete
 * requests on to the controller's pools() section. The cards are never updated in place:
 * _rebuildCards() drops them all and creates new ones from the store's list. It runs at
 * construction, on a matching controller refresh and when the store reports a changed list. Since
 * each run starts from the store, running it twice for one change gives the same result.
 */
#include "mvvm/pc_setting/pool/pool_setting.h"

#include "mvvm/pc_setting/pc_setting_controller.h"
#include "mvvm/pc_setting/pool/pool_card.h"
#include "mvvm/pc_setting/widgets/setting_page_header.h"
#include "service/place_service.h"
#include "style/theme.h"
#include "widget/text_widget.h"

#include <QScrollArea>
#include <QVBoxLayout>

PoolSetting::PoolSetting(PcSettingController *controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    setObjectName(PcSettingController::kPoolSetting);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_header = new SettingPageHeader(QStringLiteral("创建矿池描述"), this);
    connect(m_header, &SettingPageHeader::addPressed, controller,
            [controller] { controller->pools()->openPoolSheet(); });
    column->addWidget(m_header);

    auto *body = new QWidget;
    m_list = new QVBoxLayout(body);
    m_list->setContentsMargins(0, 0, 8, 8);
    m_list->setSpacing(kCardSpacing);
    m_empty = new TextWidget(QString(), body);
    m_empty->setObjectName(QStringLiteral("poolEmpty"));
    m_empty->setTextKey(QStringLiteral("暂无数据"));
    m_empty->setTextStyle(14);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 24, 0, 0);
    m_list->addWidget(m_empty);
    // The layout order is cards, empty text, stretch. _rebuildCards() inserts from index 0 and
    // relies on these two staying behind the cards; the stretch keeps a short list at the top.
    m_list->addStretch(1);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, so long values are cut inside the cards. This matters
    // because horizontal scrolling is switched off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    m_scroll->setWidget(body);
    // The page shows through: setWidget() made the body paint its own background.
    body->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    connect(controller, &ViewController::refresh, this, &PoolSetting::rebuild);
    // Pools are shared with the other screens: follow a change made there too.
    if (PlaceService *places = controller->placeService())
        connect(places->pools(), &PoolStore::poolListChanged, this, &PoolSetting::_rebuildCards);
    connect(Theme::instance(), &Theme::changed, this,
            [this] { m_empty->setColor(Theme::instance()->scheme().onSurfaceVariant); });
    // The connection covers later theme changes only, so the first colour is set here.
    m_empty->setColor(Theme::instance()->scheme().onSurfaceVariant);
    _rebuildCards();
}

// An index out of range gives nullptr. The returned card is valid only until the next rebuild, so
// it should not be kept.
PoolCard *PoolSetting::card(int index) const
{
    return index >= 0 && index < m_cards.size() ? m_cards.at(index) : nullptr;
}

void PoolSetting::rebuild(const QStringList &viewIds)
{
    if (PcSettingController::concerns(viewIds, PcSettingController::kPoolSetting) ||
        PcSettingController::concerns(viewIds, PcSettingController::kPcSetting))
        _rebuildCards();
}

void PoolSetting::_rebuildCards()
{
    // A card may be rebuilt away from inside its own button's click (the delete after its
    // confirmation): let it go once that click is over.
    for (PoolCard *card : std::as_const(m_cards)) {
        // deleteLater() leaves the old card alive for a while, so it is taken out of the layout
        // and hidden at once. Otherwise the old cards would still count in the insert positions
        // below and stay visible.
        m_list->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();

    const QList<PoolModel> &pools = m_controller->placeService()->pools()->poolList();
    int position = 0;
    for (const PoolModel &pool : pools) {
        auto *card = new PoolCard(pool);
        connect(card, &PoolCard::editRequested, m_controller,
                [c = m_controller](const PoolModel &p) { c->pools()->openPoolSheet(p); });
        // delPool() asks for a refresh of this page before it returns, so the rebuild can run
        // while this card's signal is still being handled.
        connect(card, &PoolCard::deleteRequested, m_controller,
                [c = m_controller](const PoolModel &p) { c->pools()->delPool(p); });
        // Three pools take positions 0, 1 and 2, which moves the empty text to 3 and the stretch
        // to 4.
        m_list->insertWidget(position++, card);
        m_cards.append(card);
    }
    m_empty->setVisible(m_cards.isEmpty());
}
