#pragma once
// Short forms for the items of the two rapid-entry windows' declarations.
#include <string>
#include <utility>

#include "books/windows/book_controls.h"
#include "books/windows/rapid_entry_window.h"

namespace tolvera::books {

// An entry with its prompt, field, picture and tip; `beside`: on the row of
// the item before; `box`: inside the frame of that title.
inline EntryItem value(std::string prompt, std::string field, std::string picture, std::string tip, bool beside = false,
                       std::string box = {}) {
    return {EntryItem::Kind::Entry, std::move(prompt), std::move(field), std::move(picture), std::move(tip), beside, std::move(box)};
}
// An amount `width` characters wide, with a decimal comma.
inline EntryItem money(std::string prompt, std::string field, int width, std::string tip, bool beside = false,
                       std::string box = {}) {
    return value(std::move(prompt), std::move(field), amountPicture(width, Mark::Comma), std::move(tip), beside, std::move(box));
}
// The item in the pane of choices beside the fields.
inline EntryItem choices(EntryItem it) {
    it.pane = 1;
    return it;
}
// The item in the pane of amounts below.
inline EntryItem below(EntryItem it) {
    it.pane = 2;
    return it;
}

} // namespace tolvera::books
