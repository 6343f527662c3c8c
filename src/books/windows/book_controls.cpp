/*
 * Supplies the control descriptions, choice texts and form adjustments that the book windows use.
 * entry() fills the common part of a description; amount(), options() and check() go through it
 * and add a picture or a control kind, and inBox() frames a finished group. fitEntries() and
 * keepChoicesLive() work on the widgets of a form instead, so they can be called only once those
 * exist.
 */
#include "books/windows/book_controls.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QWidget>

namespace tolvera::books {

using kit::ControlKind;
using kit::FormControl;

// Width 17 with Mark::Comma gives "n-17`2"; width 15 with Mark::Point gives "n-15.2".
std::string amountPicture(int width, Mark mark) { return "n-" + std::to_string(width) + (mark == Mark::Comma ? "`2" : ".2"); }

FormControl entry(std::string prompt, std::string field, std::string picture, std::string tip, bool beside) {
    FormControl c{.prompt = std::move(prompt), .field = std::move(field), .picture = std::move(picture), .tip = std::move(tip)};
    c.beside = beside;
    return c;
}

FormControl amount(std::string prompt, std::string field, int width, Mark mark, std::string tip, bool beside) {
    return entry(std::move(prompt), std::move(field), amountPicture(width, mark), std::move(tip), beside);
}

FormControl options(std::string prompt, std::string field, std::vector<std::string> choices, std::string tip, bool beside) {
    // The field holds the number of the chosen text, not the text, hence the one-digit picture.
    FormControl c = entry(std::move(prompt), std::move(field), "n1", std::move(tip), beside);
    c.kind = ControlKind::Option;
    c.options = std::move(choices);
    return c;
}

FormControl check(std::string prompt, std::string field, std::string tip, bool beside) {
    FormControl c = entry(std::move(prompt), std::move(field), "n1", std::move(tip), beside);
    c.kind = ControlKind::Check;
    return c;
}

std::vector<FormControl> inBox(std::string box, std::vector<FormControl> controls) {
    for (FormControl& c : controls) c.box = box;
    return controls;
}

// A text's position is its stored number, counted from 1: "JCI (Uvoz)" is 4. Reordering or
// inserting texts would change the meaning of records already stored. The list is built on the
// first call, and the reference stays valid afterwards.
const std::vector<std::string>& kufTypes() {
    static const std::vector<std::string> t = {"Ulazna faktura za robu i usluge iz zemlje",
                                               "Ulazna faktura za valstitu potrošnju (Vanposlovne svrhe)",
                                               "Ulazna faktura (Dati avansi)", "JCI (Uvoz)",
                                               "Ostalo (fakrure za usluge iz inostr.i dr.)"};
    return t;
}

const std::vector<std::string>& kifTypes() {
    static const std::vector<std::string> t = {"Izlazne fakture za robu i usluge iz zemlje",
                                               "Izlazna faktura za vlastitu potrošnju (Vanposlovne svrhe)",
                                               "Izlazna faktura - avansna (Primljeni avansi)", "JCI (Izvoz)",
                                               "Ostalo (Fakture za usluge izvršene stranom licu)"};
    return t;
}

const std::vector<std::string>& purchaseKinds() {
    static const std::vector<std::string> k = {"Domaće tržište", "Uvoz"};
    return k;
}

} // namespace tolvera::books

namespace tolvera::books {
void fitEntries(kit::FormWindow& form) {
    const auto grids = form.findChildren<QGridLayout*>();
    for (QLineEdit* e : form.findChildren<QLineEdit*>()) {
        e->setMaximumWidth(e->minimumWidth());
        e->setSizePolicy(QSizePolicy::Fixed, e->sizePolicy().verticalPolicy());
        // setAlignment() does nothing in a grid that does not hold the entry itself, so every grid
        // is tried instead of searching for the right one.
        for (QGridLayout* g : grids) g->setAlignment(e, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void keepChoicesLive(kit::FormWindow& form, std::initializer_list<const char*> fields) {
    // For other requests the controls are left exactly as the form set them.
    if (form.request() != Request::View) return;
    for (const char* f : fields)
        if (QWidget* w = form.control(f)) w->setEnabled(true);
}
} // namespace tolvera::books
