// Writes the sales example (data files and presentation) into a folder:
//   make_sales_example DIR
#include <QGuiApplication>

#include <cstdio>
#include <exception>

#include "examples/SalesExample.h"

int main(int argc, char** argv) {
  // The portraits are drawn with text; no display is needed for that.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: make_sales_example DIR\n");
    return 2;
  }
  try {
    korrin::test::writeSalesExample(args.at(1));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sales_example: %s\n", e.what());
    return 1;
  }
  return 0;
}
