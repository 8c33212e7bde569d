// refresh_floor: the floor of the open-fill-save road, without Qt.
#include "Floor.h"

int main(int argc, char** argv) { return RunFloor(argc, argv); }
