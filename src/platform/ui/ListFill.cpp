// List filling without Qt's automatic selection and change events.
#include "platform/ui/ListFill.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace korrin::ui {

void addListItem(QComboBox& box, const QString& text) {
  // Silences the box's own signals only; its model is a separate object and still reports the new
  // row.
  const QSignalBlocker block(box);
  const int before = box.currentIndex();
  box.addItem(text);
  // The first entry moves an empty box from -1 to 0; before is then -1 and is put back while
  // signals are still blocked.
  if (box.currentIndex() != before) box.setCurrentIndex(before);
}

void addListItem(QListWidget& list, const QString& text) {
  const QSignalBlocker block(list);
  const int before = list.currentRow();
  list.addItem(text);
  if (list.currentRow() != before) list.setCurrentRow(before);
}

void fillList(QComboBox& box, const QStringList& entries) {
  const QSignalBlocker block(box);
  box.clear();
  box.addItems(entries);
  // Must follow addItems, which makes the first entry of an emptied box current.
  box.setCurrentIndex(-1);
}

void fillList(QListWidget& list, const QStringList& entries) {
  const QSignalBlocker block(list);
  list.clear();
  list.addItems(entries);
  list.setCurrentRow(-1);
}

void clearList(QComboBox& box) {
  const QSignalBlocker block(box);
  box.clear();
}

void clearList(QListWidget& list) {
  const QSignalBlocker block(list);
  list.clear();
}

}  // namespace korrin::ui
