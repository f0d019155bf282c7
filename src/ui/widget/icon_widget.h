#pragma once

#include <QColor>
#include <QWidget>

// An icon or a picture at a fixed square size.
//  - Icon: an icon of the program's set (Icons) in the colour, or in the theme's primary
//    colour when none is given.
//  - Svg / Bitmap: a picture (an asset path such as "assets/images/nothing.png", a
//    resource or a file) scaled to size x size, contained, tinted with the colour when
//    one is given.
class IconWidget final : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Icon, Svg, Bitmap };

    IconWidget(Kind kind, const QString &iconOrPath, int size = 24, const QColor &color = {},
               QWidget *parent = nullptr);

    void setIcon(const QString &iconOrPath);
    void setColor(const QColor &color);
    void setIconSize(int size);
    int iconSize() const { return m_size; }
    // The colour the icon is drawn in now (for the Icon kind: the theme's primary colour
    // when none was given).
    QColor effectiveColor() const;

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap render() const;

    Kind m_kind;
    QString m_source;
    int m_size;
    QColor m_color;
};
