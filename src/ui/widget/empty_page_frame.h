#pragma once

#include "i18n/bilingual_text.h"

#include <QWidget>

class IconWidget;
class TextWidget;

// The body of a page whose content this version does not offer: the "nothing here"
// picture (its dark variant in the dark theme), 180 logical pixels wide, and a line saying
// so, centred in the space given.
class EmptyPageFrame final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPictureWidth = 180;

    explicit EmptyPageFrame(QWidget *parent = nullptr);

    // The line under the picture; defaults to "not available in this version".
    void setMessage(const BilingualText &message);
    QString message() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyTheme();

    BilingualText m_message;
    IconWidget *m_picture = nullptr;
    TextWidget *m_text = nullptr;
};
