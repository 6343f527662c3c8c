#include "books/windows/book_browse.h"

#include <QPushButton>

namespace tolvera::books {

using namespace kit;

std::vector<StartButton> bookStarts(std::string caption, WindowFactory entry, const std::string& query) {
    return {{std::move(caption), std::move(entry)}, {"Obrada", windowNamed(query)}};
}

void holdQueries(BrowseWindow& browse, const std::string& query) {
    if (windowRegistered(query)) return;
    if (QPushButton* b = browse.startButton(1)) {
        b->setEnabled(false);
        b->setToolTip(QStringLiteral("Upiti za period dolaze u sljedećoj verziji programa."));
    }
}

} // namespace tolvera::books
