// tolvera: the desktop program.
#include "app/program.h"

int main(int argc, char** argv) { return runTolvera(argc, argv); }
