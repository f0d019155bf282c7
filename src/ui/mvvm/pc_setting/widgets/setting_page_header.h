#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;
class TextWidget;

// The top of a settings category page: the page's description (at most two lines, cut
// with an ellipsis), a row with the "新增" button (add icon) and, at the right end, an
// optional widget (the place choice), then a divider.
class SettingPageHeader final : public QWidget {
    Q_OBJECT
public:
    explicit SettingPageHeader(const QString &descriptionKey, QWidget *parent = nullptr);

    // Puts `widget` at the right end of the button row (taken over).
    void setTrailing(QWidget *widget);
    QPushButton *addButton() const { return m_add; }
    TextWidget *description() const { return m_description; }

signals:
    void addPressed();

private:
    void applyTheme();

    TextWidget *m_description = nullptr;
    QPushButton *m_add = nullptr;
    QHBoxLayout *m_row = nullptr;
};
