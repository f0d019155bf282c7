/*
 * Turns a window's width into a size class, and that into the form of a modal sheet. The form is
 * chosen once, when the sheet is made.
 */
#include "responsive/responsive_widget.h"

#include "responsive/modal_sheet.h"

#include <QWidget>

ScreenSize ResponsiveWidget::screenSizeForWidth(int windowWidth)
{
    return windowWidth < kLargeFrom ? ScreenSize::Small : ScreenSize::Large;
}

ScreenSize ResponsiveWidget::screenSize(const QWidget *context)
{
    const QWidget *window = context ? context->window() : nullptr;
    // Without a context the width counts as 0, which gives Small.
    return screenSizeForWidth(window ? window->width() : 0);
}

ModalType ResponsiveWidget::modalTypeBuilder(const QWidget *context)
{
    return screenSize(context) == ScreenSize::Large ? ModalType::Dialog : ModalType::BottomSheet;
}

ModalSheet *ResponsiveWidget::showModalSheet(QWidget *context, QWidget *content)
{
    // Here the context must not be null, since its window becomes the sheet's parent.
    auto *sheet = new ModalSheet(context->window(), content, modalTypeBuilder(context));
    sheet->open();
    return sheet;
}
