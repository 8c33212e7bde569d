// The start-up floor: a Qt Core program, with the core application object a headless command
// makes, that opens and writes the package as the refresh floor does (bench/refresh/floor.cpp).
// Usage: startup_floor IN.pptx OUT.pptx
#include <QCoreApplication>

#include "Floor.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return RunFloor(argc, argv);
}
