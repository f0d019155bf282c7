#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;

// Every shared widget on one page, in the current theme and language: the gallery's
// reference for what the building blocks look like. Lays its cards out in two columns on
// a wide window and one on a narrow one.
class WidgetShowcase final : public QWidget {
    Q_OBJECT
public:
    explicit WidgetShowcase(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *card(const QString &titleKey, QWidget *body);
    QWidget *sheetFrameCard();
    QWidget *actionsCard();
    QWidget *formCard();
    QWidget *controlsCard();
    QWidget *textCard();
    QWidget *picturesCard();
    void arrange(int columns);

    QGridLayout *m_grid = nullptr;
    QList<QWidget *> m_cards;
    int m_columns = 0;
};
