#pragma once

#include "i18n/tr.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <optional>

// A text with its style: nothing at all (no space taken) for the empty text; otherwise the
// text in the given font, recoloured when a colour is given (else the palette's window text).
// Lines wrap when soft wrap is on; beyond `maxLines` (0: no limit) the text is cut as the
// overflow says.
class TextWidget final : public QWidget {
    Q_OBJECT
public:
    enum class Overflow { Clip, Ellipsis };

    explicit TextWidget(const QString &text = {}, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // Shows the translation of a key and follows every language change.
    void setTextKey(const QString &key, const Tr::Params &params = {});

    void setTextFont(const QFont &font);
    // Pixel size and weight on top of the application font.
    void setTextStyle(int pixelSize, QFont::Weight weight = QFont::Normal);
    void setColor(const QColor &color);
    void setMaxLines(int lines);
    void setSoftWrap(bool wrap);
    void setOverflow(Overflow overflow);
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_softWrap; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Lines {
        QStringList lines;
        bool truncated = false;
    };
    Lines layoutLines(int width) const;
    QFont effectiveFont() const;
    void textUpdated();

    QString m_text;
    std::optional<QString> m_key;
    Tr::Params m_params;
    std::optional<QFont> m_font;
    int m_pixelSize = 0;
    QFont::Weight m_weight = QFont::Normal;
    QColor m_color;
    int m_maxLines = 0;
    bool m_softWrap = true;
    Overflow m_overflow = Overflow::Ellipsis;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_hiddenForEmpty = false;
};
