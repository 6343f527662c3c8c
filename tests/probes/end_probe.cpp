// The desktop program with windows open, for the tests that end it from
// outside. "end_probe lists" opens the lists "Države" and "Regije"; "form"
// also opens the insert form of "Države" and types a name into it; "asking"
// then asks to leave, so that the question "Save Record" waits for an
// answer. Once there it writes "ready" to standard output and runs on until
// it is ended.
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/program.h"
#include "masterdata/windows/BrowseDRZAVE.h"
#include "shell/windows/Main.h"
#include "shell/windows/form.h"

namespace {

void ready() {
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const std::string scenario = argc > 1 ? argv[1] : "lists";
    return runTolvera(argc, argv, [scenario](tolvera::kit::Main& frame) {
        frame.item("Države")->trigger();
        frame.item("Regije")->trigger();
        if (scenario == "lists") {
            QTimer::singleShot(0, &frame, ready);
            return;
        }
        tolvera::BrowseDRZAVE* list = nullptr;
        for (tolvera::kit::KitWindow* w : tolvera::kit::KitWindow::openWindows())
            if (auto* b = dynamic_cast<tolvera::BrowseDRZAVE*>(w)) list = b;
        if (!list) std::exit(3);
        list->insertButton()->click();
        auto* form = dynamic_cast<tolvera::kit::FormWindow*>(list->activeChild());
        if (!form) std::exit(3);
        qobject_cast<QLineEdit*>(form->control("DA_NAD"))->setText("Norveška");
        if (scenario == "form") {
            QTimer::singleShot(0, &frame, ready);
            return;
        }
        // The question opens in the program's loop; "ready" is written from
        // the loop in which it waits.
        QTimer::singleShot(0, &frame, [&frame] {
            QTimer::singleShot(100, &frame, ready);
            frame.close();
        });
    });
}
