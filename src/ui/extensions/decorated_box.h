#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

// A box around one view: a fill, a border and rounded corners drawn behind it, and
// optionally the view clipped to the rounded shape. Used by the layout shorthands.
class DecoratedBox final : public QWidget {
    Q_OBJECT
public:
    struct Corners {
        qreal topLeft = 0;
        qreal topRight = 0;
        qreal bottomRight = 0;
        qreal bottomLeft = 0;
        static Corners all(qreal r) { return {r, r, r, r}; }
    };

    explicit DecoratedBox(QWidget *child, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    void setBorder(const QColor &color, qreal width = 1);
    void setCorners(const Corners &corners);
    // Clips the view to the corners (children cannot draw outside).
    void setClip(bool clip);
    QWidget *child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPainterPath shapePath(const QRectF &rect) const;
    void updateMask();

    QWidget *m_child;
    QColor m_color;
    QColor m_borderColor;
    qreal m_borderWidth = 0;
    Corners m_corners;
    bool m_clip = false;
};
