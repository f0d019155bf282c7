#pragma once

#include <QWidget>

class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

// The search box of the home page: a 350 x 40 field with the hint "搜索IP", a clear icon
// while it holds text (empties the field and searches for nothing: the whole table), and the
// button "搜索".
// Enter in the field or the button emits submitted with the field's text. The field is
// raised a little more while the pointer is over it.
class PcSearchWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFieldWidth = 350;
    static constexpr int kFieldHeight = 40;

    explicit PcSearchWidget(QWidget *parent = nullptr);

    QString text() const;
    // Does not emit textEdited or submitted.
    void setText(const QString &text);
    QLineEdit *lineEdit() const { return m_edit; }

signals:
    void submitted(const QString &text);
    // Edits by the user, the clear icon included (which also submits the empty text).
    void textEdited(const QString &text);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _build();
    void _restyle();
    void _setElevation(int level);
    void _updateClearIcon();

    QFrame *m_field = nullptr;
    QLineEdit *m_edit = nullptr;
    QToolButton *m_clear = nullptr;
    QPushButton *m_submit = nullptr;
    int m_elevation = 1;
};
