#include "books/windows/book_browse.h"

#include <QPushButton>

namespace tolvera::books {

using namespace kit;

std::vector<StartButton> bookStarts(std::string caption, WindowFactory entry, BrowseWindow* browse) {
    auto started = [entry = std::move(entry), browse](const ThreadPtr& t) -> KitWindow* {
        KitWindow* w = entry(t);
        QObject::connect(w, &QObject::destroyed, browse, [browse] {
            if (!browse->isFinished()) browse->refresh();
        });
        return w;
    };
    return {{std::move(caption), std::move(started)}, {"Obrada", {}}};
}

void holdQueries(BrowseWindow& browse) {
    if (QPushButton* b = browse.startButton(1)) {
        b->setEnabled(false);
        b->setToolTip(QStringLiteral("Upiti za period dolaze u sljedećoj verziji programa."));
    }
}

} // namespace tolvera::books
