#pragma once

#include <QToolButton>

#include <functional>

class QColor;
struct AppColorScheme;

// A flat 40 x 40 icon button of the compact settings rows and app bars, its icon recoloured
// from the theme whenever the theme changes.
class RowIconButton final : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kSize = 40;
    static constexpr int kIconSize = 24;
    using ColorOf = std::function<QColor(const AppColorScheme &scheme)>;

    RowIconButton(const QString &iconName, ColorOf colorOf, QWidget *parent = nullptr);

    // The delete button of a row, in the theme's error colour.
    // Object name of the delete buttons (makeDelete).
    static inline const QString kDeleteName = QStringLiteral("setting_row_delete");
    static RowIconButton *makeDelete(QWidget *parent = nullptr);

private:
    void applyColor();

    QString m_iconName;
    ColorOf m_colorOf;
};
