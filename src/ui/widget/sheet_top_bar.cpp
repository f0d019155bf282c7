#include "widget/sheet_top_bar.h"

#include "responsive/modal_sheet.h"
#include "widget/modal_sheet_close_button.h"
#include "widget/modal_sheet_title.h"

#include <QHBoxLayout>

SheetTopBar::SheetTopBar(const QString &titleKey, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, kTopMargin, 0, kBottomMargin);
    row->setSpacing(0);
    row->addSpacing(kLeadingSpace);
    m_title = new ModalSheetTitle(QString(), Qt::AlignLeft, this);
    m_title->setTitleKey(titleKey);
    row->addWidget(m_title, 1);
    // The action replaces the default (closing the window the button sits in), which for a
    // sheet drawn inside the main window would close the main window.
    m_close = new ModalSheetCloseButton([this] { emit closeRequested(); }, this);
    row->addWidget(m_close);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SheetTopBar::closeEnclosingSheet(QWidget *page)
{
    for (QWidget *w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *sheet = qobject_cast<ModalSheet *>(w)) {
            sheet->dismiss();
            return;
        }
    }
}
