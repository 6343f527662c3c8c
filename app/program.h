#pragma once
// The desktop program's run: start-up, the frame until it closes, shutdown.
// It works in the directory it is started in: the data files and
// Tolvera1.INI are there.
#include <functional>

namespace tolvera::kit {
class Main;
}

// `started`, when given, is called once the frame is open; the tests that
// end the real program from outside open its windows through it.
int runTolvera(int argc, char** argv, const std::function<void(tolvera::kit::Main&)>& started = {});
