#pragma once

#include "mvvm/operations/sheet/change_ip_box.h"

#include <QList>
#include <QPair>
#include <QString>

class SheetForm;
class TextFormWidget;

// The five inputs of the change IP sheet in their outlined panel, 200 logical pixels wide:
// the target segment, mask, gateway and the two DNS servers, each bound to its field of
// the operation's form (checked as typed). Read-only while the LED watch runs.
class ChangeIpInputs final : public ChangeIpBox {
    Q_OBJECT
public:
    static constexpr int kWidth = 200;
    static constexpr int kPadding = 10;
    static constexpr int kSpacing = 10;

    explicit ChangeIpInputs(SheetForm *form, QWidget *parent = nullptr);

    // The input of a field of the form (ChangeIpOperation::kField...).
    TextFormWidget *input(const QString &field) const;
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

private:
    QList<QPair<QString, TextFormWidget *>> m_inputs;
    bool m_readOnly = false;
};
