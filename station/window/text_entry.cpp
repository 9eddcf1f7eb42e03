/*
 * Decides whether a widget accepts typed input by testing it against each editable widget type in
 * turn and returning whether it is writable. A disabled or null widget never qualifies.
 */
#include "station/window/text_entry.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace zek {

bool TakesTypedText(const QWidget* widget) {
  if (widget == nullptr || !widget->isEnabled()) return false;
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return !edit->isReadOnly();
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) return !spin->isReadOnly();
  // A combo box counts only when it is editable and its line edit exists and is writable.
  if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
    return combo->isEditable() && combo->lineEdit() != nullptr && !combo->lineEdit()->isReadOnly();
  }
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
  if (const auto* rich = qobject_cast<const QTextEdit*>(widget)) return !rich->isReadOnly();
  return false;
}

}  // namespace zek
