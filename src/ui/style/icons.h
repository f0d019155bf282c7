#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's own icon set (assets/images/icons/<name>.svg, drawn in black on
// transparent). Icons are masks: black is ink, white is a hole, and the ink takes the
// colour asked for.
class Icons final {
public:
    static constexpr const char *kClose = "close";
    static constexpr const char *kCheck = "check";
    static constexpr const char *kCheckCircle = "check_circle";
    static constexpr const char *kError = "error";
    static constexpr const char *kInfo = "info";
    static constexpr const char *kAdd = "add";
    static constexpr const char *kRemove = "remove";
    static constexpr const char *kSearch = "search";
    static constexpr const char *kClear = "clear";
    static constexpr const char *kHome = "home";
    static constexpr const char *kHomeFilled = "home_filled";
    static constexpr const char *kSettings = "settings";
    static constexpr const char *kSettingsFilled = "settings_filled";
    static constexpr const char *kHelp = "help";
    static constexpr const char *kCart = "cart";
    static constexpr const char *kChevronRight = "chevron_right";
    static constexpr const char *kChevronDown = "chevron_down";
    static constexpr const char *kBarChart = "bar_chart";
    static constexpr const char *kRefresh = "refresh";
    static constexpr const char *kDelete = "delete";
    static constexpr const char *kEdit = "edit";
    static constexpr const char *kUpload = "upload";
    static constexpr const char *kMenu = "menu";
    static constexpr const char *kMoreVert = "more_vert";
    static constexpr const char *kWarning = "warning";
    static constexpr const char *kVisibility = "visibility";
    static constexpr const char *kVisibilityOff = "visibility_off";
    static constexpr const char *kFilter = "filter";
    static constexpr const char *kGridView = "grid_view";
    static constexpr const char *kViewList = "view_list";
    static constexpr const char *kChecklist = "checklist";

    // A name with this suffix is the drawing of the name before it turned half a turn.
    // IconButtonWidget shows its "on" icon half-turned at rest; giving it the turned
    // drawing makes the icon stand upright while the toggle is on.
    static constexpr const char *kTurnedSuffix = "@turned";
    static QString turned(const QString &name) { return name + QLatin1String(kTurnedSuffix); }

    static bool exists(const QString &name);
    // The icon `size` logical pixels square in `color`, at the given device pixel ratio.
    static QPixmap pixmap(const QString &name, int size, const QColor &color, qreal devicePixelRatio = 2.0);
    // A QIcon for buttons and actions; the disabled state is the colour at 38 % opacity.
    static QIcon icon(const QString &name, const QColor &color, int size = 24);
    // Tints any picture the same way (used for vector and bitmap pictures of IconWidget).
    static QImage tinted(const QImage &source, const QColor &color);
};
