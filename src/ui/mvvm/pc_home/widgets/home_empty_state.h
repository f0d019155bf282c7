#pragma once

#include <QWidget>

class QLabel;

// What the table area shows when the loaded page has no rows: while a scan runs the
// "nothing" picture (its dark variant in the dark theme) 180 logical pixels wide, otherwise
// the empty-data picture 300 wide, centred.
class HomeEmptyState final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScanningWidth = 180;
    static constexpr int kEmptyWidth = 300;

    explicit HomeEmptyState(QWidget *parent = nullptr);

    void setScanning(bool scanning);
    bool isScanning() const { return m_scanning; }
    // The picture shown now (its name under assets/images).
    QString pictureName() const { return m_pictureName; }
    int pictureWidth() const;

private:
    void _apply();

    QLabel *m_picture = nullptr;
    QString m_pictureName;
    bool m_scanning = false;
};
