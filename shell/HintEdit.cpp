#include "HintEdit.h"

namespace quillane {

HintEdit::HintEdit(QWidget* parent) : QLineEdit(parent) {}

void HintEdit::setHint(const QString& hint)
{
    m_hint = hint;
    setPlaceholderText(hasFocus() ? QString() : m_hint);
    // Qt's placeholder is gone while the field is focused; the hint is not.
    setAccessibleDescription(m_hint);
}

void HintEdit::focusInEvent(QFocusEvent* event)
{
    setPlaceholderText(QString());
    QLineEdit::focusInEvent(event);
}

void HintEdit::focusOutEvent(QFocusEvent* event)
{
    setPlaceholderText(m_hint);
    QLineEdit::focusOutEvent(event);
}

}  // namespace quillane
