#pragma once

#include <QList>
#include <QScrollArea>

class QAbstractButton;
class SegmentedButtonsWidget;

// The compact home's action buttons (the batch actions of the desktop home, in the same
// order) in one row that scrolls sideways in a narrow window; the mouse wheel scrolls it too.
// Pressing one reports its action code and label key.
class ActionBarWidget final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kMargin = 8;
    static constexpr int kScrollBarRoom = 10; // the theme's scroll bars are 10 pixels thick

    explicit ActionBarWidget(QWidget *parent = nullptr);

    QList<QAbstractButton *> buttons() const;
    // The action code of a button of buttons().
    QString codeOf(QAbstractButton *button) const;

signals:
    void actionPressed(const QString &code, const QString &labelKey);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void restyle();

    SegmentedButtonsWidget *m_buttons = nullptr;
    QStringList m_codes;
};
