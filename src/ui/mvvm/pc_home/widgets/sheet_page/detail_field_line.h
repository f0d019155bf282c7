#pragma once

#include <QWidget>

class QGridLayout;
class TextWidget;

// One field on a detail list: the translated label, the value with its unit on one line
// (cut with an ellipsis; the whole value is a click away), and the field's own key, small
// and muted, for comparing with what the miner replied: at the end of the line, or under the
// label when the line is too narrow to leave the value room.
class DetailFieldLine final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLabelWidth = 200;
    static constexpr int kNarrowLabelWidth = 130;
    static constexpr int kKeyWidth = 130;
    static constexpr int kKeyPixelSize = 11;
    static constexpr int kNarrowWidth = 520; // below this the key goes under the label

    explicit DetailFieldLine(const QString &key, QWidget *parent = nullptr);

    QString key() const { return m_key; }
    TextWidget *label() const { return m_label; }
    TextWidget *value() const { return m_value; }
    TextWidget *rawKey() const { return m_rawKey; }
    bool isNarrow() const { return m_narrow; }

    // Re-reads the label in the current language.
    void retranslate();
    void setValueText(const QString &text);
    void setColors(const QColor &label, const QColor &value, const QColor &rawKey);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _arrange(bool narrow);

    QString m_key;
    QGridLayout *m_grid = nullptr;
    TextWidget *m_label = nullptr;
    TextWidget *m_value = nullptr;
    TextWidget *m_rawKey = nullptr;
    bool m_narrow = false;
};
