#include "books/windows/book_browse.h"

#include <QPushButton>

namespace tolvera::books {

using namespace kit;

std::vector<StartButton> bookStarts(std::string caption, WindowFactory entry) {
    return {{std::move(caption), std::move(entry)}, {"Obrada", {}}};
}

void holdQueries(BrowseWindow& browse) {
    if (QPushButton* b = browse.startButton(1)) {
        b->setEnabled(false);
        b->setToolTip(QStringLiteral("Upiti za period dolaze u sljedećoj verziji programa."));
    }
}

} // namespace tolvera::books
