#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// A round check box: a 20 x 20 area with corner radius 10 showing the checked or the
// unchecked view. It does not keep its own state: a tap reports the negated value through
// the callback and the `changed` signal, and the owner sets the new value.
// Without custom views it draws a filled circle with a check mark / an outlined circle.
class CheckBoxWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 20;

    explicit CheckBoxWidget(bool value = false, std::function<void(bool)> onChanged = {}, QWidget *parent = nullptr);

    bool value() const { return m_value; }
    void setValue(bool value);
    void setOnChanged(std::function<void(bool)> onChanged) { m_onChanged = std::move(onChanged); }
    // Views shown instead of the drawn circle (taken over, sized to the area).
    void setCheckedView(QWidget *view);
    void setUncheckedView(QWidget *view);

    QSize sizeHint() const override { return {kSize, kSize}; }

signals:
    void changed(bool requested);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void tap();
    void syncViews();

    bool m_value = false;
    std::function<void(bool)> m_onChanged;
    QPointer<QWidget> m_checkedView;
    QPointer<QWidget> m_uncheckedView;
};
