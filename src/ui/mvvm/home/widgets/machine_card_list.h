#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class HomeViewModel;
class MachineCard;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QVariantAnimation;

// The compact home's card list over HomeViewModel::machineList(): one card per row, the
// selection check boxes sliding in and out with selection mode, the nothing-here picture
// when there are no rows. Pulling the list down past its top (a drag, or the wheel turned
// further up at the top) reloads page 1; arriving at its end loads the next page once per
// arrival. Cards are kept and refilled on a rebuild, so loading another page costs only
// the new cards.
class MachineCardList final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideMargin = 10;
    static constexpr int kSpacing = 10;
    static constexpr int kEmptyPictureWidth = 180;
    static constexpr int kPullDistance = 80;     // pixels a drag must pull past the top
    static constexpr int kWheelOverscroll = 240; // wheel units (two notches) past the top
    static constexpr int kRevealMs = 200;

    explicit MachineCardList(HomeViewModel *viewModel, QWidget *parent = nullptr);

    void rebuild(const QStringList &viewIds);

    int count() const { return int(m_cards.size()); }
    MachineCard *card(int row) const { return m_cards.value(row); }
    const QList<MachineCard *> &cards() const { return m_cards; }
    QScrollArea *scrollArea() const { return m_scroll; }
    bool isEmptyShown() const;
    QLabel *emptyPicture() const { return m_empty; }
    // 0..1: how far the check boxes are in.
    qreal reveal() const { return m_reveal; }

    // Pull-to-reload: page 1 again, the list back at its top.
    void pullToReload();
    // Scrolls to the last card as the operator would; arriving there loads the next page.
    void scrollToEnd();

signals:
    void detailRequested(qint64 id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncCards();
    void syncChecks();
    void setReveal(qreal reveal);
    void animateReveal(bool in);
    void applyEmptyPicture();
    void checkEnd();
    void settleLayout();
    void watch(QWidget *widget);

    HomeViewModel *m_viewModel;
    QStackedWidget *m_stack = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    QLabel *m_empty = nullptr;
    QList<MachineCard *> m_cards;
    QVariantAnimation *m_revealAnimation = nullptr;
    qreal m_reveal = 0;
    bool m_atEnd = false;
    // Pull tracking.
    bool m_dragging = false;
    bool m_dragFromTop = false;
    int m_dragStartY = 0;
    int m_wheelOverscroll = 0;
    qint64 m_lastWheelAt = 0;
};
