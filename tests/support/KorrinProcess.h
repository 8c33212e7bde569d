// Runs the built korrin program and reads what it wrote, for the end-to-end tests.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace korrin::office {
class Application;
class Presentation;
class Shape;
}  // namespace korrin::office

namespace korrin::test {

struct KorrinRun {
  int exitCode = -1;
  QString standardOutput;
  QString standardError;
};

// How a run differs from the test's own environment: TMPDIR, and a file-size limit (bytes; 0
// for none).
struct KorrinRunOptions {
  QString tmpdir;
  unsigned long long fileSizeLimit = 0;
};

// Runs the korrin binary with the arguments, in the test's own environment (its sandboxed
// settings), and waits for it to end.
KorrinRun runKorrin(const QStringList& args, const KorrinRunOptions& options = {});

// Runs it the same way with standard error on a terminal of the given width (standard output
// stays a pipe); standardError holds the bytes the terminal received.
KorrinRun runKorrinOnTerminal(const QStringList& args, int columns = 80);

// The lines korrin itself wrote to standard error (the platform may add warnings of its own),
// without the summary line a refresh ends with.
QStringList korrinMessages(const KorrinRun& run);
// That summary line ("korrin: refresh: 2 connections read, ..."), or "" when there is none.
QString korrinSummary(const KorrinRun& run);

// A presentation opened read-only (without a window) in an application of its own.
struct OpenedPresentation {
  std::shared_ptr<office::Application> app;
  std::shared_ptr<office::Presentation> presentation;
};
OpenedPresentation openPresentation(const QString& path);

// Text of a shape's text frame, and of a table's cell (1-based).
QString shapeText(const std::shared_ptr<office::Shape>& shape);
QString cellText(const std::shared_ptr<office::Shape>& table, int row, int column);
int tableRows(const std::shared_ptr<office::Shape>& table);

// Every tag of the presentation, its slides, masters, layouts and shapes, one
// "<where>|<name>=<value>" line each, to compare two files' data settings.
QStringList allTags(const std::shared_ptr<office::Presentation>& presentation);

QByteArray fileBytes(const QString& path);

}  // namespace korrin::test
