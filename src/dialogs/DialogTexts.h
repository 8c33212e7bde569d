// Texts of the slide and slide-show dialogs that the shared text tables do not hold, in the
// interface language.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace korrin::dialog_texts {

// Add refused because the connection numbers are used up.
QString ConnectionNumbersUsedUp();

// A scroll step refused: below 1, or above largest, the rows the slide shows of the connection
// at a time (0 when its shapes set no bound).
QString ScrollStepLeavesRowsOut(const QString& connection, std::int32_t step, std::int32_t largest);

// Where a connection about to be deleted is still used, each part optional: the shapes that
// read it (their count and the slides, masters and layouts that hold them; a slide as its
// number, a master or layout as its name) and the connections whose ##FILTER= placeholders
// read it. Asks whether to delete it anyway.
struct ConnectionUses {
  int shapes = 0;
  QList<int> slides;
  QStringList masters;
  QStringList layouts;
  QStringList filters;
  bool any() const { return shapes > 0 || !filters.isEmpty(); }
};
QString DeleteConnectionInUse(const QString& connection, const ConnectionUses& uses);

}  // namespace korrin::dialog_texts
