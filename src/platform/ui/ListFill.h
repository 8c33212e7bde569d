// Filling and clearing lists the way the dialogs' code expects: adding entries never selects
// one by itself, and clearing raises no change events. Qt's QComboBox selects its first entry
// as soon as it has one, and its clear() (like QListWidget's) reports an index change.
#pragma once

#include <QStringList>

class QComboBox;
class QListWidget;

namespace korrin::ui {

// Appends an entry; the selection stays as it was (none in an empty list) and no change
// event is raised.
void addListItem(QComboBox& box, const QString& text);
void addListItem(QListWidget& list, const QString& text);

// Replaces all entries; ends with no entry selected and raises no change event.
void fillList(QComboBox& box, const QStringList& entries);
void fillList(QListWidget& list, const QStringList& entries);

// Removes all entries without raising change events.
void clearList(QComboBox& box);
void clearList(QListWidget& list);

}  // namespace korrin::ui
