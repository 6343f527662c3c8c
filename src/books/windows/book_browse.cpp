/*
 * Builds the start buttons of a book browse and greys out the second one while its query window is
 * not registered.
 */
#include "books/windows/book_browse.h"

#include <QPushButton>

namespace tolvera::books {

using namespace kit;

std::vector<StartButton> bookStarts(std::string caption, WindowFactory entry, BrowseWindow* browse,
                                    const std::string& query) {
    auto started = [entry = std::move(entry), browse](const ThreadPtr& t) -> KitWindow* {
        KitWindow* w = entry(t);
        // `browse` is the connection's context, so destroying it first drops the callback;
        // isFinished() covers a browse that has finished but still exists.
        QObject::connect(w, &QObject::destroyed, browse, [browse] {
            if (!browse->isFinished()) browse->refresh();
        });
        return w;
    };
    return {{std::move(caption), std::move(started)}, {"Obrada", windowNamed(query)}};
}

void holdQueries(BrowseWindow& browse, const std::string& query) {
    if (windowRegistered(query)) return;
    // Index 1 is "Obrada", the second button in the list from bookStarts().
    if (QPushButton* b = browse.startButton(1)) {
        b->setEnabled(false);
        b->setToolTip(QStringLiteral("Upiti za period dolaze u sljedećoj verziji programa."));
    }
}

} // namespace tolvera::books
