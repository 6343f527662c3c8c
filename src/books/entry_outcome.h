#pragma once
// What a rule of a rapid-entry window asks of the window when the cursor
// enters a field: messages to show, each in a box with OK, and where the
// cursor goes then.
#include <string>
#include <string_view>
#include <vector>

namespace tolvera::books {

// The save entry (L1:W1_UPI): entering it books the invoice.
inline constexpr std::string_view kSaveEntry = "W1_UPI";

struct Outcome {
    std::vector<std::string> messages; // in the order shown
    // The field the cursor goes to ("KU_RED", kSaveEntry); empty: it stays.
    std::string focus;
    // The cursor enters `focus` as the user's move would, so that field's
    // own rule runs; otherwise it is put back there and no rule runs.
    bool enterFocus = false;
    bool redraw = false;    // window values changed: show them again
    bool listToEnd = false; // the company's list refilled, on its last row
    bool saved = false;     // an invoice was booked

    // "Back to a field": the message, then the cursor into that field.
    void back(std::string message, std::string field) {
        messages.push_back(std::move(message));
        focus = std::move(field);
        enterFocus = false;
    }
    // The cursor moves on to another field, whose rule runs.
    void moveTo(std::string field) {
        focus = std::move(field);
        enterFocus = true;
    }
};

} // namespace tolvera::books
