// The floor's road: the package read, its XML parsed, the slides serialised and the package
// written (floor.cpp). Arguments as the program's: IN.pptx OUT.pptx; answers the exit status.
#pragma once

int RunFloor(int argc, char** argv);
