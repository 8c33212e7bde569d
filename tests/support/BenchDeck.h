// The benchmarks' data deck, built in code as bench/decks/ builds it: per slide BOXES text boxes
// and a table linked to the slide's own connection over bench.sqlite (table t: slide, row,
// Label, Qty, Price), with the model's own tag writers.
#pragma once

#include <QString>

namespace korrin::test {

// Writes the data afresh into FILE: table t, ROWS rows for each of SLIDES slides.
void writeBenchData(const QString& file, int slides, int rows);

// Writes FOLDER/bench.sqlite and the linked deck FOLDER/NAME; the deck's path.
QString writeBenchDeck(const QString& folder, int slides, int boxes, int rows,
                       const QString& name = QStringLiteral("deck.pptx"));

// Links the boxes (to column boxColumn, row k for box k) and the table of a deck built with the
// same slides and boxes to their slide's connection, and stamps the product's version.
void linkBenchDeck(const QString& path, int slides, int boxes, const QString& boxColumn);

// Adds `delta` to every Qty of FOLDER/bench.sqlite, so that the next fill reads new values.
void bumpBenchData(const QString& folder, int delta);

}  // namespace korrin::test
