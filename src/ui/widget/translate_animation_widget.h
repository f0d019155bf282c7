#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// Reveals its child by growing it along an axis when `shown` is true and shrinks it away
// when false, over 200 ms with an ease-in-then-linear curve. The child keeps its natural
// size and is uncovered, not squeezed. A new one starts collapsed and grows in if shown.
class TranslateAnimationWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 200;

    explicit TranslateAnimationWidget(QWidget *child = nullptr, bool shown = true, Qt::Orientation axis = Qt::Vertical,
                                      Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop,
                                      QWidget *parent = nullptr);

    void setChild(QWidget *child);
    QWidget *child() const { return m_child; }
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    void setDuration(int milliseconds);
    // 0 = collapsed, 1 = fully revealed.
    qreal progress() const { return m_progress; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void progressChanged(qreal progress);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void animateTo(qreal target);
    void placeChild();
    QSize childSize() const;

    QPointer<QWidget> m_child;
    bool m_shown;
    bool m_started = false;
    Qt::Orientation m_axis;
    Qt::Alignment m_alignment;
    qreal m_progress = 0;
    QVariantAnimation *m_animation = nullptr;
};
