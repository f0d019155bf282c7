/*
 * Wraps a round close button and, on a click, emits closeRequested() and then either runs the
 * given action or closes the enclosing window.
 */
#include "widget/modal_sheet_close_button.h"

#include "i18n/custom_material_localizations.h"
#include "widget/circular_elevated_button.h"

#include <QHBoxLayout>

ModalSheetCloseButton::ModalSheetCloseButton(std::function<void()> action, QWidget *parent)
    : QWidget(parent), m_action(std::move(action))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, kEndMargin, 0);
    m_button = new CircularElevatedButton(this);
    m_button->setAccessibleName(CustomMaterialLocalizations::closeButtonLabel());
    m_button->setToolTip(CustomMaterialLocalizations::closeButtonLabel());
    layout->addWidget(m_button);
    connect(m_button, &QAbstractButton::clicked, this, &ModalSheetCloseButton::trigger);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ModalSheetCloseButton::trigger()
{
    emit closeRequested();
    if (m_action) {
        m_action();
        // The action replaces the default below, so an action that should also close the sheet has
        // to do it itself.
        return;
    }
    if (QWidget *sheet = window(); sheet && sheet->isWindow())
        sheet->close();
}
