#pragma once

#include "i18n/tr.h"

#include <QWidget>

class TextWidget;

// The title of a sheet's top bar: the text in the small headline style (24 px) at weight
// 700, aligned to the start by default, with 16 logical pixels of space at both sides.
class ModalSheetTitle final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideSpace = 16;
    static constexpr int kPixelSize = 24;

    explicit ModalSheetTitle(const QString &title = {}, Qt::Alignment alignment = Qt::AlignLeft,
                             QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // The translation of a key, following language changes.
    void setTitleKey(const QString &key, const Tr::Params &params = {});
    QString title() const;
    void setAlignment(Qt::Alignment alignment);

private:
    TextWidget *m_text = nullptr;
};
