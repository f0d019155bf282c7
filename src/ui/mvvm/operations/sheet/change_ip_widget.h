#pragma once

#include <QStringList>
#include <QWidget>

class ChangeIpGrid;
class ChangeIpInputs;
class ChangeIpSpinner;
class ChangeIpOperation;
class QBoxLayout;
class QPushButton;
class TextWidget;

// The body of the change IP sheet: the description, the inputs beside the grid (above it
// when the sheet is narrow), and the
// buttons ("开始监听" or "停止" with its busy circle at the left, "保存" at the right).
// Each part follows the operation's refresh of its view identifier.
class ChangeIpWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 500;
    static constexpr int kGap = 10;
    // Narrower than this (a bottom sheet on a narrow window), the grid goes below the inputs.
    static constexpr int kStackBelow = 600;
    static constexpr int kStackedGridHeight = 240;

    explicit ChangeIpWidget(ChangeIpOperation *operation, QWidget *parent = nullptr);

    void rebuild(const QStringList &viewIds);

    TextWidget *description() const { return m_description; }
    ChangeIpInputs *inputs() const { return m_inputs; }
    ChangeIpGrid *grid() const { return m_grid; }
    QPushButton *listenButton() const { return m_listen; }
    QPushButton *saveButton() const { return m_save; }
    ChangeIpSpinner *spinner() const { return m_spinner; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _placeRow(bool stacked);
    void _rebuildButtons();
    void _onListenPressed();

    ChangeIpOperation *m_operation;
    TextWidget *m_description = nullptr;
    ChangeIpInputs *m_inputs = nullptr;
    ChangeIpGrid *m_grid = nullptr;
    QBoxLayout *m_row = nullptr;
    QWidget *m_rowHolder = nullptr;
    QPushButton *m_listen = nullptr;
    QPushButton *m_save = nullptr;
    ChangeIpSpinner *m_spinner = nullptr;
};
