#pragma once

#include <QWidget>

class QAction;
class QLineEdit;
class QPushButton;

// The compact home's search bar: a field with a search icon and the hint "搜索IP", and the
// button "搜索" that hands the field's text to the search. The home page empties it when it
// closes the bar, so a bar opened again never shows a search that no longer applies.
class SearchBarWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    explicit SearchBarWidget(QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QPushButton *searchButton() const { return m_button; }
    QString text() const;
    void clear();

signals:
    void searchRequested(const QString &text);

private:
    void restyle();

    QLineEdit *m_edit = nullptr;
    QPushButton *m_button = nullptr;
    QAction *m_icon = nullptr;
};
