/*
 * Runs a rapid-entry window from a declaration: build() turns its items into widgets, and the
 * typed values live in the record decl_.values, not in the book's buffer. When the user moves the
 * cursor, eventFilter() reads all controls into that record with takeAll(), asks the declaration's
 * `enter` rule what follows, and lets apply() carry out the answer. Three flags keep this stable:
 * busy_ stops focus changes made by the code from running the rule again, showing_ marks values
 * being displayed, and typed_ records unsaved input for closeRequested(). The named_ map ties the
 * names used by rules and tab order to widgets.
 */
#include "books/windows/rapid_entry_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "dictionary/error_manager.h"
#include "dictionary/record_access.h"
#include "shell/windows/entry_limits.h"
#include "shell/windows/field_text.h"

namespace tolvera::books {

using namespace kit;

// The base class is initialized first, so it still reads the procedure and title from `decl`
// before that is moved into decl_. The book must be found on the station and `values` must be set,
// since everything after this uses both without asking again.
RapidEntryWindow::RapidEntryWindow(ThreadPtr thread, RapidEntryDecl decl)
    : PlainWindow(decl.procedure, std::move(thread), decl.title), decl_(std::move(decl)) {
    book_ = station().find(decl_.book);
    if (!book_ || !decl_.values) throw std::logic_error(decl_.procedure + ": no book");
    layout_ = &book_->layout();
    build();
}

// Labels the station does not know are left out silently; the book is included only if `files`
// names it.
std::vector<FileInstance*> RapidEntryWindow::windowFiles() {
    std::vector<FileInstance*> out;
    for (const std::string& label : decl_.files)
        if (FileInstance* f = station().find(label)) out.push_back(f);
    return out;
}

// The pointer leads into bound_ and is good only until the next push_back there. Callbacks
// therefore keep the field's name and search again.
const RapidEntryWindow::Bound* RapidEntryWindow::bound(const std::string& field) const {
    for (const Bound& b : bound_)
        if (b.item.field == field) return &b;
    return nullptr;
}

// The three code lookups differ only in file, key, name field and list procedure. An empty
// `namePicture` makes addLookupParts() show the name 30 characters wide.
EntryLookup companyCode(std::string field, std::string namePicture) {
    return {std::move(field), {.file = "PPODAC", .key = "KeyU1_PRE", .nameField = "U1_NPR", .namePicture = std::move(namePicture),
                               .list = "BrowsePPODAC"}};
}
EntryLookup unitCode(std::string field, std::string namePicture) {
    return {std::move(field), {.file = "RPODAC", .key = "KeyU2_RAJ", .nameField = "U2_NRA", .namePicture = std::move(namePicture),
                               .list = "BrowseRPODAC"}};
}
EntryLookup partnerCode(std::string field, std::string namePicture) {
    return {std::move(field), {.file = "PKOMIT", .key = "KeyU3_SPA", .nameField = "U3_NPA", .namePicture = std::move(namePicture),
                               .list = "BrowsePKOMIT"}};
}

const EntryLookup* RapidEntryWindow::lookupOf(const std::string& field) const {
    for (const EntryLookup& l : decl_.lookups)
        if (l.field == field) return &l;
    return nullptr;
}

// Knows the items by field name, lookup buttons as field + "_list", and the list at the side as
// "list"; null for other names.
QWidget* RapidEntryWindow::control(const std::string& name) const {
    auto it = named_.find(name);
    return it == named_.end() ? nullptr : it->second;
}

QLineEdit* RapidEntryWindow::entry(const std::string& field) const { return qobject_cast<QLineEdit*>(control(field)); }

QLabel* RapidEntryWindow::nameDisplay(const std::string& field) const {
    auto it = names_.find(field);
    return it == names_.end() ? nullptr : it->second;
}

// Makes the widget of one item and connects it so that the user's input sets typed_. A Save entry
// is not connected, because its text belongs to no field of the invoice.
QWidget* RapidEntryWindow::makeItem(const EntryItem& it, Bound& b, QWidget* parent) {
    switch (it.kind) {
    case EntryItem::Kind::Entry:
    case EntryItem::Kind::Save: {
        auto* e = new QLineEdit(parent);
        limitEntry(e, b.picture, b.picture.width());
        // Long fields are shown at most 30 characters wide, though the entry still accepts the
        // picture's full width. A picture of 50 gets room for 30 + 2 average characters plus 12
        // pixels.
        const int chars = std::min(b.picture.width(), 30);
        e->setFixedWidth(fontMetrics().averageCharWidth() * (chars + 2) + 12);
        if (it.kind == EntryItem::Kind::Entry)
            connect(e, &QLineEdit::textEdited, this, [this, f = it.field] {
                if (!showing_ && std::find(decl_.notInvoice.begin(), decl_.notInvoice.end(), f) == decl_.notInvoice.end())
                    typed_ = true;
            });
        return e;
    }
    case EntryItem::Kind::Option: {
        auto* g = new QGroupBox(kit::qs(it.prompt), parent);
        auto* lay = new QVBoxLayout(g);
        auto* group = new QButtonGroup(g);
        // Button ids start at 1 and are the stored values, which leaves 0 for "nothing chosen".
        int id = 1;
        for (const std::string& o : it.options) {
            auto* r = new QRadioButton(kit::qs(o), g);
            lay->addWidget(r);
            group->addButton(r, id++);
        }
        // A QButtonGroup is no widget, so the box carries it as a property; show(), takeAll() and
        // the focus code fetch it from there.
        g->setProperty("group", QVariant::fromValue(static_cast<QObject*>(group)));
        // A change of choice signals twice, once for the button going off and once for the one
        // going on; only the latter counts.
        connect(group, &QButtonGroup::idToggled, this, [this](int, bool on) {
            if (on && !showing_) typed_ = true;
        });
        return g;
    }
    case EntryItem::Kind::Check: {
        auto* c = new QCheckBox(kit::qs(it.prompt), parent);
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!showing_) typed_ = true;
        });
        return c;
    }
    }
    return nullptr;
}

// Places the code entry, its list button and the name display together in the grid cell right of
// the prompt. The item must already be in named_ and bound_, because both the entry and its
// picture are fetched from there.
void RapidEntryWindow::addLookupParts(const EntryLookup& l, QGridLayout* grid, int row, int col, QWidget* parent) {
    auto* box = new QHBoxLayout;
    QLineEdit* code = entry(l.field);
    box->addWidget(code);
    auto* dots = makeButton("...", parent);
    dots->setObjectName(kit::qs(l.field + "_list"));
    // Tab reaches it; Enter and the arrows go on to the next field.
    dots->setProperty("navigatorSkips", true);
    dots->setToolTip(QStringLiteral("F4"));
    dots->setFixedWidth(fontMetrics().averageCharWidth() * 3 + 16);
    named_[l.field + "_list"] = dots;
    box->addWidget(dots);
    auto* name = displayBox(parent, l.decl.namePicture.empty() ? 30 : Picture::parse(l.decl.namePicture).width());
    name->setObjectName(kit::qs(l.field + "_name"));
    names_[l.field] = name;
    box->addWidget(name, 1);
    grid->addLayout(box, row, col + 1);
    const Bound* b = bound(l.field);
    auto* lookup = new CodeLookup(this, code, dots, name, b->picture.text(), l.decl);
    // A code picked from the list is the window's value; for the partner an invoice's.
    lookup->picked = [this, field = l.field](std::int64_t picked) {
        if (const Bound* bb = bound(field)) setInt(decl_.values, *bb->field, picked);
        // Set by hand, because textEdited comes only from typing in the entry. Fields in
        // notInvoice do not count as unsaved input.
        if (std::find(decl_.notInvoice.begin(), decl_.notInvoice.end(), field) == decl_.notInvoice.end()) typed_ = true;
    };
    lookups_[l.field] = lookup;
}

namespace {
// One part of the window's fields: rows of prompts and controls in a grid,
// with frames of their own around the items that name one.
struct Pane {
    QWidget* widget;
    QGridLayout* page;
    QGridLayout* grid;
    QWidget* parent;
    // The row starts at -1 so that the first item's increment lands on 0. pageRow remembers the
    // frame's row in the page while `row` counts inside the frame.
    int row = -1, col = 0, pageRow = -1;
    std::string frame;
    explicit Pane(QWidget* w) : widget(w), page(new QGridLayout(w)), grid(page), parent(w) {
        page->setContentsMargins(0, 0, 0, 0);
    }
    // Switches the target grid when the box title changes. With page rows 0 and 1 filled, a new
    // frame takes row 2 and its items count from 0 again; on leaving, `row` returns to 2 and the
    // next item goes to row 3. Only the current title is compared, so items of one frame must
    // follow each other, or a second frame with the same title appears.
    void enter(const std::string& box) {
        if (box == frame) return;
        if (!frame.empty()) grid = page, row = pageRow, col = 0, parent = widget;
        frame = box;
        if (frame.empty()) return;
        auto* f = new QGroupBox(kit::qs(frame), widget);
        page->addWidget(f, ++row, 0, 1, -1);
        pageRow = row;
        grid = new QGridLayout(f);
        parent = f;
        row = -1, col = 0;
    }
    // The empty row after the last one takes the spare height, which keeps the fields together at
    // the top.
    void finish() { page->setRowStretch((frame.empty() ? row : pageRow) + 1, 1); }
};
} // namespace

// Creates all widgets from the declaration. An item or list column naming a field the book does
// not have throws logic_error, so a faulty declaration shows up when the window is constructed.
void RapidEntryWindow::build() {
    // The invoice's fields and choices above, its amounts below, the
    // company's list at the right.
    auto* panes = new QHBoxLayout;
    body()->addLayout(panes, 1);
    auto* left = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    left->addLayout(top);
    std::vector<std::unique_ptr<Pane>> part;
    for (int i = 0; i < 3; ++i) part.push_back(std::make_unique<Pane>(new QWidget(this)));
    top->addWidget(part[0]->widget);
    top->addWidget(part[1]->widget, 1);
    left->addWidget(part[2]->widget, 1);
    panes->addLayout(left, 1);
    for (const EntryItem& it : decl_.items) {
        // Pane 0 holds the fields, 1 the choices beside them, 2 the amounts below; numbers outside
        // that range go to the nearest pane.
        Pane& p = *part[static_cast<std::size_t>(std::clamp(it.pane, 0, 2))];
        p.enter(it.box);
        const FieldDesc* f = nullptr;
        // A Save item has no field in the book, so `f` stays null; code that uses Bound::field has
        // to rule out this kind first.
        if (it.kind != EntryItem::Kind::Save) {
            const int fi = layout_->fieldIndex(it.field);
            if (fi < 0) throw std::logic_error(decl_.procedure + ": unknown field " + it.field);
            f = &layout_->fields[static_cast<std::size_t>(fi)];
        }
        // The item's own picture wins, then the field's default. The widget is filled in
        // afterwards, since makeItem() needs the picture to size and limit the entry.
        Bound b{f, it, Picture::parse(it.picture.empty() ? (f ? defaultPicture(*f) : "n1B") : it.picture), nullptr};
        QWidget* w = makeItem(it, b, p.parent);
        w->setObjectName(kit::qs(it.field));
        if (!it.tip.empty()) w->setToolTip(kit::qs(it.tip)), w->setStatusTip(kit::qs(it.tip));
        b.widget = w;
        named_[it.field] = w;
        bound_.push_back(b);
        // An item takes two columns, prompt and control, so a second item on a row sits in columns
        // 2 and 3. The first item of a grid opens a row even when marked `beside`.
        if (it.beside && p.row >= 0) p.col += 2;
        else ++p.row, p.col = 0;
        if (it.kind == EntryItem::Kind::Option || it.kind == EntryItem::Kind::Check) {
            p.grid->addWidget(w, p.row, p.col, 1, 2);
            continue;
        }
        auto* prompt = new QLabel(kit::qs(it.prompt), p.parent);
        prompt->setBuddy(w);
        p.grid->addWidget(prompt, p.row, p.col);
        if (const EntryLookup* l = lookupOf(it.field)) addLookupParts(*l, p.grid, p.row, p.col, p.parent);
        else p.grid->addWidget(w, p.row, p.col + 1);
    }
    for (auto& p : part) p->finish();

    // The company's sequence numbers beside the fields.
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(kit::qs(decl_.listHeading), this));
    list_ = new BrowseList(this);
    list_->setObjectName("list");
    std::vector<PagedModel::Column> cols;
    int width = 0;
    for (const BrowseColumn& c : decl_.listColumns) {
        const int fi = layout_->fieldIndex(c.field);
        if (fi < 0) throw std::logic_error(decl_.procedure + ": unknown field " + c.field);
        cols.push_back({kit::qs(c.heading), fi, Picture::parse(c.picture), true});
    }
    model_ = new PagedModel(*book_, std::move(cols), this);
    list_->setModel(model_);
    for (std::size_t i = 0; i < decl_.listColumns.size(); ++i) {
        const BrowseColumn& c = decl_.listColumns[i];
        const int w = std::max(fontMetrics().horizontalAdvance(kit::qs(c.heading)),
                               fontMetrics().horizontalAdvance(QLatin1Char('9')) * Picture::parse(c.picture).width()) + 16;
        // Each column fits the wider of its heading and a full picture of nines, plus 16 pixels;
        // the list is then fixed to the sum.
        list_->setColumnWidth(static_cast<int>(i), w);
        width += w;
    }
    list_->setFixedWidth(width + 4);
    named_["list"] = list_;
    side->addWidget(list_, 1);
    panes->addLayout(side);

    // Runs after named_ is complete. The inner widgets need the filter as well, because a radio
    // button gets the focus and key events, not the group box around it.
    for (auto& [name, w] : named_) {
        w->installEventFilter(this);
        for (QWidget* inner : w->findChildren<QWidget*>()) inner->installEventFilter(this);
    }
    setTabOrder();
}

// Links the widgets in the declaration's order, each behind the one before. A name without a
// control throws. This method hides Qt's static function of the same name, hence the qualified
// call below.
void RapidEntryWindow::setTabOrder() {
    // The focusable widgets of a control: the radios of a group, else itself.
    auto parts = [this](const std::string& name) {
        std::vector<QWidget*> out;
        QWidget* w = control(name);
        if (!w) throw std::logic_error(decl_.procedure + ": no control " + name + " in the tab order");
        if (auto* g = qobject_cast<QGroupBox*>(w))
            for (QRadioButton* r : g->findChildren<QRadioButton*>()) out.push_back(r);
        else out.push_back(w);
        return out;
    };
    QWidget* prev = nullptr;
    for (const std::string& name : decl_.tabOrder)
        for (QWidget* w : parts(name)) {
            if (prev) QWidget::setTabOrder(prev, w);
            prev = w;
        }
}

// Climbs from the widget that got an event to the nearest one with a name, so a radio button
// yields its group's field. Returns an empty string when nothing on the way up is named.
std::string RapidEntryWindow::nameOf(QObject* o) const {
    for (QObject* p = o; p && p != this; p = p->parent())
        for (const auto& [name, w] : named_)
            if (w == p) return name;
    return {};
}

void RapidEntryWindow::show(const Bound& b) {
    void* rec = decl_.values;
    switch (b.item.kind) {
    case EntryItem::Kind::Entry: static_cast<QLineEdit*>(b.widget)->setText(entryText(rec, *b.field, b.picture)); break;
    case EntryItem::Kind::Save: static_cast<QLineEdit*>(b.widget)->clear(); break;
    case EntryItem::Kind::Check: static_cast<QCheckBox*>(b.widget)->setChecked(getInt(rec, *b.field) != 0); break;
    case EntryItem::Kind::Option: {
        auto* group = qobject_cast<QButtonGroup*>(b.widget->property("group").value<QObject*>());
        const auto id = static_cast<int>(getInt(rec, *b.field));
        // An exclusive group does not let its checked button be switched off. Lifting that for the
        // loop allows the value 0 to leave all buttons off.
        group->setExclusive(false);
        for (QAbstractButton* r : group->buttons()) r->setChecked(group->id(r) == id);
        group->setExclusive(true);
        break;
    }
    }
}

void RapidEntryWindow::redraw() {
    // Setting radios and check boxes emits the same signals as a click; showing_ keeps these from
    // marking the invoice as typed.
    showing_ = true;
    for (const Bound& b : bound_) show(b);
    showNames();
    showing_ = false;
    // The entry with the cursor is typed over, as when Tab brings it there.
    if (auto* e = qobject_cast<QLineEdit*>(focusWidget())) e->selectAll();
}

// Copies the controls into the record and stops at the first entry that cannot be read, reporting
// it and putting the cursor there. Items before it have then been stored already, while those
// after it keep their old values.
bool RapidEntryWindow::takeAll() {
    void* rec = decl_.values;
    for (const Bound& b : bound_) {
        switch (b.item.kind) {
        case EntryItem::Kind::Save: break;
        case EntryItem::Kind::Entry: {
            std::string err;
            if (!readEntry(rec, *b.field, b.picture, static_cast<QLineEdit*>(b.widget)->text(), &err)) {
                errors().notify(fieldMessage(b.item.prompt, err));
                focusQuietly(b.item.field);
                return false;
            }
            break;
        }
        case EntryItem::Kind::Check: setInt(rec, *b.field, static_cast<QCheckBox*>(b.widget)->isChecked() ? 1 : 0); break;
        case EntryItem::Kind::Option: {
            const int id = qobject_cast<QButtonGroup*>(b.widget->property("group").value<QObject*>())->checkedId();
            // checkedId() is -1 when no button is on; it is stored as 0, which show() displays as
            // no choice.
            setInt(rec, *b.field, id < 0 ? 0 : id);
            break;
        }
        }
    }
    return true;
}

// Moves the cursor without running the `enter` rule. In a group it goes to the chosen button, or
// to the first if none is chosen.
void RapidEntryWindow::focusQuietly(const std::string& name) {
    QWidget* w = control(name);
    if (!w) return;
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        auto* group = qobject_cast<QButtonGroup*>(g->property("group").value<QObject*>());
        w = group->checkedButton() ? group->checkedButton() : group->buttons().value(0);
    }
    // Callers may have set busy_ themselves, so the earlier value is restored rather than false.
    const bool was = busy_;
    busy_ = true;
    w->setFocus(Qt::OtherFocusReason);
    busy_ = was;
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
}

// Carries out a rule's answer. The cursor moves last, after the redraw, so that its new entry ends
// up selected with the new text in it. With enterFocus the target's own rule runs too and may name
// a further field, so this and enterField() call each other until an outcome names no field or
// only wants the cursor placed.
void RapidEntryWindow::apply(const Outcome& o) {
    for (const std::string& m : o.messages) errors().notify(m);
    if (o.saved) typed_ = false;
    if (o.redraw) redraw();
    if (o.listToEnd) listToEnd();
    if (o.focus.empty()) return;
    if (o.enterFocus) enterField(o.focus);
    else focusQuietly(o.focus);
}

// Enters a field on behalf of a rule: the cursor is there before the rule is asked. The controls
// are not read again, so the rule works on the record as it stands.
void RapidEntryWindow::enterField(const std::string& field, bool backward) {
    const bool was = busy_;
    busy_ = true;
    focusQuietly(field);
    apply(decl_.enter(field, backward));
    busy_ = was;
}

// Sees events of the named controls and their inner widgets before they do. A focus move by the
// user triggers reading and the rule; Tab inside a choice and the keys that open a list are
// handled here as well. Other events go on to the base class.
bool RapidEntryWindow::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn && !busy_ && !isFinished()) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        // The user's moves; not the window coming back to the front.
        if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason || why == Qt::MouseFocusReason ||
            why == Qt::ShortcutFocusReason) {
            const std::string name = nameOf(o);
            busy_ = true;
            // Into a choice, the cursor goes to the chosen button, so that
            // the arrows move the choice (Qt would return to the button
            // that had the cursor last).
            if (auto* r = qobject_cast<QRadioButton*>(o); r && r->group() && r->group()->checkedButton() &&
                                                         r->group()->checkedButton() != r)
                focusQuietly(name);
            // The rule runs only on a record that was read completely. If an entry fails,
            // takeAll() has already moved the cursor back to it.
            if (takeAll()) apply(decl_.enter(name, why == Qt::BacktabFocusReason));
            busy_ = false;
            // The rule moved the cursor on (a skipped field, a booking): the
            // control it came into never takes it, or its caret would start
            // blinking beside the one where the cursor is.
            if (auto* w = qobject_cast<QWidget*>(o); w && w->window()->focusWidget() != w) return true;
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // A choice is one stop of the tab order, whichever of its buttons
        // has the cursor (Qt would go from button to button).
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && qobject_cast<QRadioButton*>(o)) {
            // Shift+Tab may arrive as Backtab or as Tab with the Shift modifier.
            const bool back = k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
            const auto& order = decl_.tabOrder;
            const auto at = std::find(order.begin(), order.end(), nameOf(o));
            if (at != order.end()) {
                const auto i = static_cast<std::size_t>(at - order.begin());
                // Wraps at both ends: with 5 stops, going back from 0 gives (0 + 4) % 5 = 4, and
                // going on from 4 gives (4 + 1) % 5 = 0.
                const std::string& next = order[(i + (back ? order.size() - 1 : 1)) % order.size()];
                if (QWidget* w = control(next)) {
                    if (auto* g = qobject_cast<QGroupBox*>(w)) {
                        auto* group = qobject_cast<QButtonGroup*>(g->property("group").value<QObject*>());
                        w = group->checkedButton() ? group->checkedButton() : group->buttons().value(0);
                    }
                    // The Tab reason makes the resulting FocusIn count as the user's move, so the
                    // target's rule runs through the branch above.
                    w->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                    return true;
                }
            }
        }
        // F4 or Alt+Down in a looked-up code opens its list.
        const auto mods = k->modifiers() & ~Qt::KeypadModifier;
        if ((k->key() == Qt::Key_F4 && mods == Qt::NoModifier) || (k->key() == Qt::Key_Down && mods == Qt::AltModifier))
            if (auto it = lookups_.find(nameOf(o)); it != lookups_.end() && qobject_cast<QLineEdit*>(o)) {
                it->second->openList();
                return true;
            }
    }
    return PlainWindow::eventFilter(o, e);
}

// Code 0 means no code was entered: the name is cleared instead of being looked up.
void RapidEntryWindow::showNames() {
    for (auto& [field, lookup] : lookups_) {
        const Bound* b = bound(field);
        if (b && getInt(decl_.values, *b->field) != 0) lookup->find();
        else if (QLabel* d = nameDisplay(field)) d->clear();
    }
}

// Shows the end of the current company's entries. The company is copied from the window's values
// into the cleared book buffer before the range is set. The book's buffer is overwritten, so
// nothing still needed may be left in it.
void RapidEntryWindow::listToEnd() {
    const int fi = layout_->fieldIndex(decl_.companyField);
    book_->clear();
    setInt(book_->buffer(), layout_->fields[static_cast<std::size_t>(fi)], getInt(decl_.values, layout_->fields[static_cast<std::size_t>(fi)]));
    model_->setRange(1);
    model_->last();
    // With no rows the index passed is -1.
    list_->setCurrentRowIndex(model_->rowCount() - 1);
}

// The page size and key are set before listToEnd() first uses the model. The cursor is placed
// quietly, so the first field's rule does not run on opening.
void RapidEntryWindow::afterOpen() {
    model_->setPageSize(list_->visibleRows());
    model_->setKey(layout_->primaryKey());
    redraw();
    listToEnd();
    if (!decl_.tabOrder.empty()) focusQuietly(decl_.tabOrder.front());
}

// Without unsaved input the window closes as completed. Otherwise the user is asked, and any
// answer but Yes returns no response. typed_ goes back to false when an outcome reports `saved`.
std::optional<Response> RapidEntryWindow::closeRequested() {
    if (!typed_) return Response::Completed;
    // An invoice typed and not booked yet is lost only when the user says so.
    if (errors().report(Msg::ChangesLost) == Button::Yes) return Response::Cancelled;
    return std::nullopt;
}

} // namespace tolvera::books
