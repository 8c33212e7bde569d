// A library that loads but creates nothing: it lacks the creation entry point.
extern "C" __attribute__((visibility("default"))) int NotAnAddIn() { return 0; }
