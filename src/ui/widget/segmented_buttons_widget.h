#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class TranslateAnimationWidget;

// A bar of joined buttons: the first with its left corners and the last with its right
// corners rounded at radius 20, the inner ones square. Each shows the translation of its
// label key and reports its key when pressed. The bar is revealed and hidden like
// TranslateAnimationWidget.
class SegmentedButtonsWidget final : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString key;
        QString labelKey;
    };

    static constexpr int kRadius = 20;
    static constexpr int kHeight = 40;

    explicit SegmentedButtonsWidget(const QList<Item> &items, std::function<void(const QString &)> onPressed = {},
                                    bool shown = true, QWidget *parent = nullptr);

    void setShown(bool shown);
    bool isShown() const;
    void setOnPressed(std::function<void(const QString &)> onPressed) { m_onPressed = std::move(onPressed); }
    QList<QAbstractButton *> buttons() const { return m_buttons; }
    TranslateAnimationWidget *reveal() const { return m_reveal; }

signals:
    void pressed(const QString &key);

private:
    std::function<void(const QString &)> m_onPressed;
    QList<QAbstractButton *> m_buttons;
    TranslateAnimationWidget *m_reveal = nullptr;
};
