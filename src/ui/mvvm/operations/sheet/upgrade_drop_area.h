#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QMimeData;
class QPushButton;
class QStackedLayout;
class QToolButton;

// The upload area of the upgrade sheet: a box over the whole width with a dashed border in
// the theme's primary colour. Without a file it holds the button "上传或拖拽"; with one, the
// file's name (selectable) and a clear icon. One local file dragged over it puts it in the
// drag state (the box fades to 30 %) until it leaves or is dropped.
class UpgradeDropArea final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 100;
    static constexpr qreal kDraggingOpacity = 0.3;

    explicit UpgradeDropArea(QWidget *parent = nullptr);

    // The loaded file's name; empty shows the upload button.
    void setFileName(const QString &name);
    bool isDragging() const { return m_dragging; }

    QPushButton *uploadButton() const { return m_upload; }
    QLabel *fileNameLabel() const { return m_fileName; }
    QToolButton *clearButton() const { return m_clear; }

    // The local file a drag carries, or an empty text when it carries none or several.
    static QString singleLocalFile(const QMimeData *mime);

signals:
    void uploadRequested();
    void removeRequested();
    void fileDropped(const QString &path, const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void _setDragging(bool dragging);
    void _applyColors();

    QStackedLayout *m_stack = nullptr;
    QPushButton *m_upload = nullptr;
    QWidget *m_filePanel = nullptr;
    QLabel *m_fileName = nullptr;
    QToolButton *m_clear = nullptr;
    QGraphicsOpacityEffect *m_fade = nullptr;
    bool m_dragging = false;
};
