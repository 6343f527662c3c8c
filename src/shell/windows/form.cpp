/*
 * Turns a form declaration into controls and moves one record between the file's buffer and those
 * controls. The constructor builds the tabs and fills bound_; prime() readies the buffer for the
 * request; afterOpen() shows it and snapshots both the shown texts (primedValues_, in step with
 * bound_ by index) and the record's bytes (primedRecord_). Saving runs back the other way:
 * takeAll() fills the buffer from the controls, check() and lookupsHold() judge it, and only then
 * is the file written. Lookups work through the buffer of the looked-up file, so a name or code
 * has to be taken from there before that buffer is used again.
 */
#include "shell/windows/form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstring>
#include <stdexcept>

#include "dictionary/error_manager.h"
#include "dictionary/record_access.h"
#include "shell/windows/entry_limits.h"
#include "shell/windows/field_text.h"
#include "shell/windows/fitting.h"

namespace tolvera::kit {

namespace {
// The arrow keys in a radio group choose the button they move to, as on
// Windows; Qt would only move the cursor while no button is chosen, so a
// group that looked chosen kept 0. Tab into a group still chooses nothing.
class RadioArrows : public QObject {
public:
    // The group is the filter's parent as well as its subject, so the filter lives no longer than
    // the group that group_ points to.
    explicit RadioArrows(QButtonGroup* group) : QObject(group), group_(group) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Arrows on the numeric keypad carry KeypadModifier and count as plain arrows; with Ctrl,
        // Alt or Shift held the key goes on untouched.
        if (k->modifiers() & ~Qt::KeypadModifier) return false;
        int step = 0;
        switch (k->key()) {
        case Qt::Key_Down:
        case Qt::Key_Right: step = 1; break;
        case Qt::Key_Up:
        case Qt::Key_Left: step = -1; break;
        default: return false;
        }
        const QList<QAbstractButton*> buttons = group_->buttons();
        const int n = static_cast<int>(buttons.size());
        const int i = static_cast<int>(buttons.indexOf(static_cast<QAbstractButton*>(o)));
        if (i < 0 || n == 0) return false;
        for (int j = 1; j < n; ++j) {
            // The remainder of a negative number is negative in C++, hence the second + n. With
            // three buttons, Up on the first gives (0 - 1) % 3 = -1, then (-1 + 3) % 3 = 2, the
            // last one. The loop ends before j reaches n, so it can't come back to the button it
            // started from.
            QAbstractButton* to = buttons[((i + step * j) % n + n) % n];
            if (!to->isEnabled() || !to->isVisible()) continue;
            to->setFocus(Qt::OtherFocusReason);
            // A click rather than setChecked(), so whoever listens for clicks on the button hears
            // of a choice made by keyboard too.
            to->click();
            break;
        }
        // The arrow is used up even when no other button could take it; passed on, it would get
        // Qt's own handling, which may only move the cursor.
        return true;
    }

private:
    QButtonGroup* group_;
};
} // namespace

// The base is initialised before decl_, so decl.procedure is still intact when it is read; decl is
// moved from only after that. An unknown file is an error in the declaration and stops the
// construction.
FormWindow::FormWindow(ThreadPtr thread, FormDecl decl) : KitWindow(decl.procedure, std::move(thread)), decl_(std::move(decl)) {
    file_ = station().find(decl_.file);
    if (!file_) throw std::logic_error("form of unknown file " + decl_.file);
    setWindowTitle(qs(decl_.title));
    build();
}

// The form's own file comes first. A lookup whose file the station doesn't have is left out here,
// and find() and lookup() likewise do nothing for it.
std::vector<FileInstance*> FormWindow::windowFiles() {
    std::vector<FileInstance*> files{file_};
    for (const Lookup& l : decl_.lookups)
        if (FileInstance* f = station().find(l.file); f && f != file_) files.push_back(f);
    return files;
}

// The pointer leads into bound_ itself, and lookupsHold() computes the control's index from it. It
// holds as long as bound_ doesn't grow, which happens in build() only. For a field with two
// controls the first one is found.
const FormWindow::Bound* FormWindow::bound(const std::string& field) const {
    for (const Bound& b : bound_)
        if (b.name == field) return &b;
    return nullptr;
}

QWidget* FormWindow::control(const std::string& field) const {
    const Bound* b = bound(field);
    return b ? b->widget : nullptr;
}

QLabel* FormWindow::lookupDisplay(const std::string& field) const {
    auto it = displays_.find(field);
    return it == displays_.end() ? nullptr : it->second;
}

// Makes the control without a value; show() fills it later. Two kinds leave something on the
// widget that other methods read back by name: "inputLimit" on an entry, "group" on a set of radio
// buttons. Field, picture and width in b must be set before the call.
QWidget* FormWindow::makeControl(const FormControl& c, Bound& b, QWidget* page) {
    switch (c.kind) {
    case ControlKind::Entry: {
        auto* e = new QLineEdit(page);
        limitEntry(e, b.picture, b.chars);
        // A stored value longer than the entry shows whole (see show());
        // the entry never lets it grow, and back within the limit it stays.
        e->setProperty("inputLimit", b.chars);
        // With a limit of 10 and a stored text of 14 characters the maximum starts at 14. Deleting
        // down to 12 lowers it to 12, and at 9 it becomes max(10, 9) = 10, after which this does
        // nothing more.
        connect(e, &QLineEdit::textEdited, e, [e] {
            const int limit = e->property("inputLimit").toInt();
            if (e->maxLength() > limit) e->setMaxLength(std::max(limit, static_cast<int>(e->text().size())));
        });
        // Two characters and 12 pixels of slack around the text: 8 characters of 7 pixels give 7 *
        // 10 + 12 = 82. Long fields stop at 60 characters and at 420 pixels.
        int w = fontMetrics().averageCharWidth() * (std::min(b.chars, 60) + 2) + 12;
        e->setMinimumWidth(std::min(w, 420));
        return e;
    }
    case ControlKind::Text: {
        auto* t = new QPlainTextEdit(page);
        t->setTabChangesFocus(true);
        // A declared width larger than the field is brought down to the field's capacity, the same
        // bound takeAll() checks before storing.
        limitText(t, std::min<int>(b.chars, static_cast<int>(b.field->capacity)));
        t->setFixedHeight(fontMetrics().lineSpacing() * (c.lines > 0 ? c.lines : 3) + 12);
        t->setMinimumWidth(fontMetrics().averageCharWidth() * 30);
        return t;
    }
    case ControlKind::Check: return new QCheckBox(qs(c.prompt), page);
    case ControlKind::Option: {
        auto* g = new QGroupBox(qs(c.prompt), page);
        auto* lay = new QVBoxLayout(g);
        auto* group = new QButtonGroup(g);
        // Buttons are numbered from 1 in the order of the options, and that number is what the
        // record stores. 0 is left to mean that none is chosen.
        int id = 1;
        for (const std::string& o : c.options) {
            auto* r = new QRadioButton(qs(o), g);
            lay->addWidget(r);
            group->addButton(r, id++);
        }
        auto* arrows = new RadioArrows(group);
        for (QAbstractButton* r : group->buttons()) r->installEventFilter(arrows);
        // The bound widget is the frame, not the group, so show() and valueText() get to the
        // buttons through this property.
        g->setProperty("group", QVariant::fromValue(static_cast<QObject*>(group)));
        return g;
    }
    case ControlKind::Spin: {
        auto* s = new QSpinBox(page);
        s->setRange(c.lo, c.hi);
        return s;
    }
    case ControlKind::Display: return new QLabel(page);
    }
    return nullptr;
}

// Lays out the tabs, then the buttons and keys common to them. grid, row and col say where the
// next control goes, in the page or in the current frame; pageRow keeps the page's row while a
// frame is being filled. A frame placed in page row 2 starts again from row -1 inside, and on
// leaving it row is 2 again, so the next control goes to page row 3.
void FormWindow::build() {
    const Layout& l = file_->layout();
    auto* top = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setFocusPolicy(Qt::NoFocus);
    tabs_->tabBar()->setFocusPolicy(Qt::NoFocus); // the cursor starts in the first field, not on the tabs
    for (const FormTab& t : decl_.tabs) {
        auto* page = new QWidget;
        auto* pageGrid = new QGridLayout(page);
        QGridLayout* grid = pageGrid;
        int row = -1, col = 0, pageRow = -1;
        std::string frameTitle;
        QGroupBox* lastFrame = nullptr;
        QHBoxLayout* frameRow = nullptr;
        for (const FormControl& c : t.controls) {
            // Controls naming a box sit together in a frame of that title.
            if (c.box != frameTitle) {
                if (!frameTitle.empty()) grid = pageGrid, row = pageRow, col = 0;
                frameTitle = c.box;
                if (!frameTitle.empty()) {
                    auto* frame = new QGroupBox(qs(frameTitle), page);
                    if (c.beside && lastFrame) {
                        // A frame beside the one before: the two share its row.
                        if (!frameRow) {
                            // The earlier frame already sits in the page's grid, so a holder takes
                            // over its cell and both frames go into the holder. A third frame
                            // beside them finds frameRow set and joins the same row.
                            auto* holder = new QWidget(page);
                            frameRow = new QHBoxLayout(holder);
                            frameRow->setContentsMargins(0, 0, 0, 0);
                            // replaceWidget() hands the old layout item to the caller, who has to
                            // delete it; the frame itself lives on and goes into the holder.
                            delete pageGrid->replaceWidget(lastFrame, holder);
                            frameRow->addWidget(lastFrame, 1, Qt::AlignTop);
                        }
                        frameRow->addWidget(frame, 1, Qt::AlignTop);
                    } else {
                        // A column span of -1 reaches to the last column, so the frame is as wide
                        // as the page however many controls stand side by side elsewhere. A frame
                        // on its own row also ends any shared row before it.
                        pageGrid->addWidget(frame, ++row, 0, 1, -1);
                        frameRow = nullptr;
                    }
                    lastFrame = frame;
                    pageRow = row;
                    grid = new QGridLayout(frame);
                    grid->setColumnStretch(1, 1);
                    row = -1, col = 0;
                }
            }
            int fi = l.fieldIndex(c.field);
            if (fi < 0) throw std::logic_error(decl_.procedure + ": unknown field " + c.field);
            const FieldDesc& f = l.fields[static_cast<std::size_t>(fi)];
            Picture pic = Picture::parse(c.picture.empty() ? defaultPicture(f) : c.picture);
            // A control without a prompt of its own is named by the one
            // before it on its row.
            const std::string prompt = !c.prompt.empty() || !c.beside || bound_.empty() ? c.prompt : bound_.back().prompt;
            // b.field points into the file's layout, which has to outlive the form. A width given
            // in the declaration wins over the picture's.
            Bound b{&f, c.field, pic, c.kind, nullptr, c.chars > 0 ? c.chars : pic.width(), prompt};
            QWidget* w = makeControl(c, b, page);
            w->setObjectName(qs(c.field));
            if (!c.tip.empty()) w->setToolTip(qs(c.tip)), w->setStatusTip(qs(c.tip));
            b.widget = w;
            // A prompt and its control take two columns, so the second control on a row uses
            // columns 2 and 3. The first control of a page or frame has no row to join (row is -1)
            // and starts row 0 even when marked beside.
            if (c.beside && row >= 0) col += 2;
            else ++row, col = 0;
            // These two carry the prompt as their own caption; the prompt column stays empty so
            // that they line up with the other controls.
            if (c.kind == ControlKind::Check || c.kind == ControlKind::Option) {
                grid->addWidget(w, row, col + 1);
            } else {
                auto* prompt = new Prompt(qs(c.prompt), page);
                // The buddy is what makes the letter after "&" in the prompt move the cursor to
                // the control.
                prompt->setBuddy(w);
                grid->addWidget(prompt, row, col);
                // The code entry of a lookup carries its "..." button and
                // the name it stands for.
                const Lookup* lk = nullptr;
                for (const Lookup& x : decl_.lookups)
                    if (x.field == c.field) lk = &x;
                if (lk) {
                    auto* box = new QHBoxLayout;
                    // The code keeps its width; the name beside it takes the rest.
                    if (qobject_cast<QLineEdit*>(w)) w->setFixedWidth(w->minimumWidth());
                    box->addWidget(w);
                    if (lk->button) {
                        QPushButton* dots = makeButton("...", page);
                        dots->setObjectName(qs(c.field + "_list"));
                        // Tab reaches it; Enter and the arrows go on to the next field.
                        dots->setProperty("navigatorSkips", true);
                        dots->setToolTip(QStringLiteral("F4"));
                        dots->setFixedWidth(fontMetrics().averageCharWidth() * 3 + 16);
                        box->addWidget(dots);
                        // The slot keeps its own copy, so it doesn't depend on a pointer into
                        // decl_.lookups.
                        const Lookup copy = *lk;
                        connect(dots, &QPushButton::clicked, this, [this, copy] { openList(copy); });
                    }
                    if (!lk->nameField.empty()) {
                        // Room for the whole name as its picture shows it, so the form opens wide
                        // enough; in a narrower frame the name wraps.
                        int chars = 20;
                        // 20 characters stand when the file or the name field isn't found.
                        // Otherwise the picture decides, up to 40: a picture 60 wide still asks
                        // for 40.
                        if (FileInstance* t = station().find(lk->file)) {
                            if (const int ni = t->layout().fieldIndex(lk->nameField); ni >= 0) {
                                const FieldDesc& f = t->layout().fields[static_cast<std::size_t>(ni)];
                                chars = std::min(Picture::parse(lk->namePicture.empty() ? defaultPicture(f) : lk->namePicture).width(), 40);
                            }
                        }
                        auto* d = new NameDisplay(page, chars);
                        d->setObjectName(qs(c.field + "_name"));
                        box->addWidget(d, 1);
                        displays_[c.field] = d;
                    }
                    grid->addLayout(box, row, col + 1);
                    if (auto* e = qobject_cast<QLineEdit*>(w)) {
                        const Lookup copy = *lk;
                        onAccepted(e, [this, copy] {
                            // Accepting an entry can come when the form has already ended, and a
                            // lookup then would open a list for a finished window.
                            if (!isFinished()) lookup(copy, false);
                        });
                    }
                } else {
                    grid->addWidget(w, row, col + 1);
                }
            }
            // The connections made above hold the widget or a copy of the lookup, not b, so bound_
            // is free to move its elements as it grows.
            bound_.push_back(std::move(b));
        }
        // When the last control was in a frame, row still counts inside that frame. The page's own
        // row is needed so that the stretch falls below everything and keeps the controls at the
        // top.
        if (!frameTitle.empty()) row = pageRow;
        pageGrid->setRowStretch(row + 1, 1);
        pageGrid->setColumnStretch(1, 1);
        tabs_->addTab(new FittingPage(page), qs(t.caption));
    }
    // Every tab in sight, so the form is as wide as its tab bar.
    tabs_->setUsesScrollButtons(false);
    top->addWidget(tabs_, 1);
    // The tabs by keyboard, with the cursor into the first field of the
    // tab: Ctrl+PgDn to the next, Ctrl+PgUp to the previous.
    auto tabKey = [this](QKeySequence k, int step) {
        auto* sc = new QShortcut(k, this);
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        connect(sc, &QShortcut::activated, this, [this, step] {
            const int n = tabs_->count();
            if (n < 2) return;
            // Adding n before the remainder lets a step back from the first tab wrap: with three
            // tabs, (0 - 1 + 3) % 3 = 2.
            tabs_->setCurrentIndex((tabs_->currentIndex() + step + n) % n);
            focusFirst(tabs_->currentWidget());
        });
    };
    tabKey(QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1);
    tabKey(QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = makeButton(qs(decl_.ok), this);
    cancel_ = makeButton(qs(decl_.cancelCaption), this);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    top->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });
    // The history key is read before the controls see it.
    for (Bound& b : bound_) {
        b.widget->installEventFilter(this);
        // A key goes to the inner widget that has the cursor, such as a radio button or the edit
        // line of a spin box, so those carry the field's name and the filter too. Installed after
        // RadioArrows, this filter sees the keys first, since Qt runs the latest filter first.
        for (QWidget* inner : b.widget->findChildren<QWidget*>()) {
            inner->setProperty("historyField", qs(b.name));
            inner->installEventFilter(this);
        }
        b.widget->setProperty("historyField", qs(b.name));
    }
}

// Empty for a request without a text of its own, which afterOpen() takes as a sign to leave the
// title alone.
std::string FormWindow::actionText() const {
    switch (request()) {
    case Request::Insert: return decl_.actions.insert;
    case Request::Change: return decl_.actions.change;
    case Request::View: return decl_.actions.view;
    default: return {};
    }
}

// Fills one control from rec, which is either the file's buffer or the saved record in recall();
// both have the file's layout. The snapshots aren't touched, so a value shown after opening can
// count as a change.
void FormWindow::show(const Bound& b, const void* rec) {
    switch (b.kind) {
    case ControlKind::Entry: {
        auto* e = static_cast<QLineEdit*>(b.widget);
        const QString text = entryText(rec, *b.field, b.picture);
        // The maximum has to be raised before the text is set, or QLineEdit would cut a long
        // stored value. A shorter value brings the entry back to its ordinary limit.
        e->setMaxLength(std::max(e->property("inputLimit").toInt(), static_cast<int>(text.size())));
        e->setText(text);
        e->setModified(false);
        break;
    }
    case ControlKind::Text: showWhole(static_cast<QPlainTextEdit*>(b.widget), entryText(rec, *b.field, b.picture)); break;
    case ControlKind::Check: static_cast<QCheckBox*>(b.widget)->setChecked(getInt(rec, *b.field) != 0); break;
    case ControlKind::Option: {
        auto* group = qobject_cast<QButtonGroup*>(b.widget->property("group").value<QObject*>());
        const auto id = static_cast<int>(getInt(rec, *b.field));
        // An exclusive group won't let its checked button be unchecked, so exclusiveness is lifted
        // while the buttons are set. A stored 0, or 7 among three options, then leaves none
        // chosen.
        group->setExclusive(false);
        for (QAbstractButton* r : group->buttons()) r->setChecked(group->id(r) == id);
        group->setExclusive(true);
        break;
    }
    // The spin box brings a value into its range: a stored 50 in a range of 1 to 12 shows as 12.
    // takeAll() still keeps the 50 if the control isn't changed.
    case ControlKind::Spin: static_cast<QSpinBox*>(b.widget)->setValue(static_cast<int>(getInt(rec, *b.field))); break;
    case ControlKind::Display: static_cast<QLabel*>(b.widget)->setText(cellText(rec, *b.field, b.picture)); break;
    }
}

void FormWindow::showField(const std::string& field) {
    if (const Bound* b = bound(field)) show(*b, file_->buffer());
}

void FormWindow::showAll() {
    for (const Bound& b : bound_) show(b, file_->buffer());
}

// The control's state as text, used both for storing entries and for telling whether anything
// changed. A group with no button chosen gives "-1"; a display gives an empty text and so doesn't
// count as changed.
QString FormWindow::valueText(const Bound& b) const {
    switch (b.kind) {
    case ControlKind::Entry: return static_cast<QLineEdit*>(b.widget)->text();
    case ControlKind::Text: return static_cast<QPlainTextEdit*>(b.widget)->toPlainText();
    case ControlKind::Check: return static_cast<QCheckBox*>(b.widget)->isChecked() ? "1" : "0";
    case ControlKind::Option:
        return QString::number(qobject_cast<QButtonGroup*>(b.widget->property("group").value<QObject*>())->checkedId());
    case ControlKind::Spin: return QString::number(static_cast<QSpinBox*>(b.widget)->value());
    case ControlKind::Display: return {};
    }
    return {};
}

// Compares with the snapshot by position. A control that has no snapshot yet counts as changed.
bool FormWindow::changed() const {
    for (std::size_t i = 0; i < bound_.size(); ++i)
        if (i >= static_cast<std::size_t>(primedValues_.size()) || valueText(bound_[i]) != primedValues_[static_cast<qsizetype>(i)])
            return true;
    return false;
}

// Readies the buffer for the request. False means there is nothing to edit, and the response is
// set before returning so that the caller can tell how it ended.
bool FormWindow::prime() {
    switch (request()) {
    case Request::Insert:
        file_->clear();
        // A number is reserved only when the primary key is numbered automatically. From here on,
        // leaving without an insert has to give it back through releaseIfInsert().
        if (int k = file_->layout().primaryKey(); k >= 0 && file_->layout().keys[static_cast<std::size_t>(k)].autoNumber) {
            if (!file_->reserveAutoNumber()) {
                setResponse(Response::Cancelled);
                return false;
            }
        }
        break;
    case Request::Delete:
        // Asked and done without showing the form.
        setResponse(file_->remove(true) ? Response::Completed : Response::Cancelled);
        return false;
    default: // change and view read the stored record again
        if (!file_->reread()) {
            setResponse(Response::Cancelled);
            return false;
        }
        break;
    }
    return true;
}

// A key event rather than a shortcut: it reaches the form from whichever
// control had it, whether or not the window system has activated the window.
void FormWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        cancel();
        return;
    }
    KitWindow::keyPressEvent(e);
}

// The order matters: values first, then names, then the locks of a view, and the snapshots last,
// so that they hold what the user really sees.
void FormWindow::afterOpen() {
    if (decl_.actions.asTitle && !actionText().empty()) {
        setWindowTitle(qs(actionText()));
        frameWidget()->setWindowTitle(qs(actionText()));
    }
    showAll();
    // The names of the looked-up codes.
    for (const Lookup& l : decl_.lookups) {
        const Bound* b = bound(l.field);
        if (QLabel* d = lookupDisplay(l.field)) d->clear();
        if (b) {
            // Code 0 means no code and isn't looked up. The display was cleared just before, so a
            // code whose record is missing shows no name rather than an old one.
            if (const std::int64_t code = getInt(file_->buffer(), *b->field); code != 0) find(l, code);
        }
    }
    if (request() == Request::View) {
        for (const Bound& b : bound_) {
            // Entries and texts become read-only instead of disabled, so their contents can still
            // be selected and copied; the other kinds have no such state and are disabled.
            if (auto* e = qobject_cast<QLineEdit*>(b.widget)) e->setReadOnly(true);
            else if (auto* t = qobject_cast<QPlainTextEdit*>(b.widget)) t->setReadOnly(true);
            else if (b.kind != ControlKind::Display) b.widget->setEnabled(false);
        }
        for (QPushButton* dots : findChildren<QPushButton*>())
            if (dots->text() == "...") dots->setEnabled(false);
    }
    primedValues_.clear();
    // While primed() runs, changed() has the loaded values to compare with. The second snapshot
    // below takes in whatever the call left in the controls, so that it isn't taken for the user's
    // own edit.
    for (const Bound& b : bound_) primedValues_ << valueText(b);
    primed();
    // The values shown now are the form's starting point.
    primedValues_.clear();
    for (const Bound& b : bound_) primedValues_ << valueText(b);
    // Taken together with the second snapshot because takeAll() pairs the two: for an unchanged
    // text it puts back the field from these bytes. A value that primed() puts into a control must
    // therefore be in the buffer as well, or the older one returns.
    const char* p = static_cast<const char*>(file_->buffer());
    primedRecord_.assign(p, p + file_->layout().structSize);
}

// Moves the controls into the buffer in the order of bound_ and stops at the first refusal. Fields
// before that one are already written by then, which does no harm to a later attempt, as it starts
// again from the first control.
bool FormWindow::takeAll() {
    void* rec = file_->buffer();
    for (std::size_t i = 0; i < bound_.size(); ++i) {
        const Bound& b = bound_[i];
        // A control left as it was shown keeps the stored value whole, also
        // one wider than its entry or one that no radio button stands for.
        if (b.kind != ControlKind::Display && primedRecord_.size() == file_->layout().structSize &&
            i < static_cast<std::size_t>(primedValues_.size()) && valueText(b) == primedValues_[static_cast<qsizetype>(i)]) {
            // The field is written back rather than left alone, because lookup() and openList()
            // store into the buffer while the form is being edited. With 5 shown, typing 8 and
            // accepting it puts 8 in the buffer; typing 5 again matches the snapshot, and this
            // restores the 5.
            if (isText(*b.field)) setText(rec, *b.field, getText(primedRecord_.data(), *b.field));
            else setInt(rec, *b.field, getInt(primedRecord_.data(), *b.field));
            continue;
        }
        std::string err;
        bool ok = true;
        switch (b.kind) {
        case ControlKind::Entry:
            // (an entry wider than its field gives the field its first
            // characters, as the record layouts take a longer text)
            ok = readEntry(rec, *b.field, b.picture, valueText(b), &err);
            break;
        case ControlKind::Text: {
            // Longer than the field holds (put there by the program, not
            // typed): refused rather than cut.
            QString text = valueText(b);
            const int limit = b.field->capacity;
            if (text.size() > limit) {
                err = "Tekst ne može imati više od " + std::to_string(limit) + " znakova.";
                ok = false;
            } else {
                ok = readEntry(rec, *b.field, b.picture, text, &err);
            }
            break;
        }
        case ControlKind::Check: setInt(rec, *b.field, static_cast<QCheckBox*>(b.widget)->isChecked() ? 1 : 0); break;
        case ControlKind::Option: {
            // No button chosen reads as -1 and is stored as 0, the value that show() again
            // displays as no choice.
            int id = valueText(b).toInt();
            setInt(rec, *b.field, id < 0 ? 0 : id);
            break;
        }
        case ControlKind::Spin: setInt(rec, *b.field, static_cast<QSpinBox*>(b.widget)->value()); break;
        case ControlKind::Display: break;
        }
        if (!ok) {
            errors().notify(fieldMessage(b.prompt, err));
            // The tab's widget is an ancestor of the control at some depth, so the parents are
            // tried one by one; indexOf() gives -1 for those that aren't tabs. The tab has to be
            // in front before the control can take the cursor.
            for (QWidget* p = b.widget->parentWidget(); p; p = p->parentWidget())
                if (int i = tabs_->indexOf(p); i >= 0) tabs_->setCurrentIndex(i);
            b.widget->setFocus();
            return false;
        }
    }
    return true;
}

// takeAll() must come first, since lookupsHold() reads the codes from the buffer. A false from any
// step leaves the form open with its controls as they are, and a reserved number stays reserved
// for the next attempt.
bool FormWindow::save() {
    if (!takeAll() || !check() || !lookupsHold()) return false;
    bool ok = request() == Request::Insert ? file_->insert() : file_->update();
    if (!ok) return false;
    // The field history keeps the record saved last through this form.
    const char* p = static_cast<const char*>(file_->buffer());
    // Kept in the thread under the procedure's name, so it outlasts this window and the next form
    // of the same procedure can recall from it. It is set only once the file has accepted the
    // record.
    thread()->history[procedure()] = std::vector<char>(p, p + file_->layout().structSize);
    return true;
}

void FormWindow::releaseIfInsert() {
    if (request() == Request::Insert && file_->hasReserved()) file_->releaseReserved();
}

// A second press after the form has ended does nothing. In a view nothing is written and the
// answer is Cancelled, since no record was changed.
void FormWindow::ok() {
    if (isFinished()) return;
    if (request() == Request::View) {
        finish(Response::Cancelled);
        return;
    }
    if (save()) finish(Response::Completed);
}

// The Cancel button and Escape both come here and only ask the frame to close; the questions about
// unsaved edits are in closeRequested().
void FormWindow::cancel() {
    if (isFinished()) return;
    frameWidget()->close();
}

// Ends without asking, whatever has been edited, but still gives a reserved number back.
Response FormWindow::abandon() {
    releaseIfInsert();
    return Response::Cancelled;
}

// An empty result keeps the form open; a response lets it close with that answer. A view or an
// unchanged form closes without a question, and the paths that give up an insert release its
// number first.
std::optional<Response> FormWindow::closeRequested() {
    if (request() == Request::View || !changed()) {
        releaseIfInsert();
        return Response::Cancelled;
    }
    if (decl_.cancel == CancelSetting::SaveAndAsk) {
        switch (errors().report(Msg::SaveRecord)) {
        case Button::Yes:
            // A save that was refused keeps the form open, with the number still reserved, so that
            // the user can correct the entry.
            if (!save()) return std::nullopt;
            return Response::Completed;
        case Button::No:
            releaseIfInsert();
            return Response::Cancelled;
        default:
            return std::nullopt;
        }
    }
    if (errors().report(Msg::ChangesLost) == Button::Yes) {
        releaseIfInsert();
        return Response::Cancelled;
    }
    return std::nullopt;
}

// Shift is ignored because some keyboards need it for the character; that is also why the double
// quote, the shifted apostrophe on a US keyboard, is accepted. Ctrl is required, and Alt rules the
// key out.
bool FormWindow::isHistoryKey(const QKeyEvent* e) const {
    const auto mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods != Qt::ControlModifier) return false;
    if (decl_.cancel == CancelSetting::Ask) return e->key() == Qt::Key_H;
    // The key that sends virtual-key code DE on Windows: the apostrophe key
    // of a US keyboard, "ć" on a Bosnian one.
    return e->nativeVirtualKey() == 0xDE || e->key() == Qt::Key_Apostrophe || e->key() == Qt::Key_QuoteDbl ||
           e->key() == 0x0106 || e->key() == 0x0107;
}

// Puts the field's last saved value into the control only. The buffer stays as it was, and
// takeAll() later stores the value like anything typed. Without a record saved in this thread, or
// in a view, nothing happens.
void FormWindow::recall(const std::string& field) {
    auto it = thread()->history.find(procedure());
    const Bound* b = bound(field);
    if (it == thread()->history.end() || !b || request() == Request::View) return;
    show(*b, it->second.data());
    // show() has just cleared the mark; setting it again makes the recalled text count as typed.
    if (auto* e = qobject_cast<QLineEdit*>(b->widget)) e->setModified(true);
}

namespace {
// The controls of a tab page that Tab stops at, in order.
std::vector<QWidget*> tabStops(QWidget* page) {
    std::vector<QWidget*> out;
    // The focus chain is a ring through the whole window, so the walk ends on coming back to the
    // page and keeps only what lies inside it. Visibility is judged relative to the page, which
    // doesn't require its tab to be in front.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page))
            out.push_back(w);
    return out;
}
// Radio buttons of one group are one stop.
bool sameStop(QWidget* a, QWidget* b) {
    // The cursor may be on the first of three radio buttons while the page's last stop is the
    // third; treating them as one lets Tab leave the page from any of them.
    if (a == b) return true;
    auto* ra = qobject_cast<QRadioButton*>(a);
    auto* rb = qobject_cast<QRadioButton*>(b);
    return ra && rb && ra->group() && ra->group() == rb->group();
}
} // namespace

// Carries Tab from the last stop of a page to the first stop of the next, and Shift+Tab the other
// way. On the last of three tabs i + 1 < n is 3 < 3, so Tab forward is left to the base class, as
// are moves within a page.
bool FormWindow::focusNextPrevChild(bool next) {
    QWidget* f = focusWidget();
    const int i = tabs_->currentIndex(), n = tabs_->count();
    QWidget* page = tabs_->currentWidget();
    if (f && page && page->isAncestorOf(f) && n > 1 && (next ? i + 1 < n : i > 0)) {
        const std::vector<QWidget*> stops = tabStops(page);
        if (!stops.empty() && sameStop(f, next ? stops.back() : stops.front())) {
            QWidget* to = tabs_->widget(i + (next ? 1 : -1));
            // Off the page first: hiding the control that has the cursor
            // would send the cursor on by itself.
            f->clearFocus();
            tabs_->setCurrentIndex(i + (next ? 1 : -1));
            const std::vector<QWidget*> there = tabStops(to);
            if (!there.empty()) (next ? there.front() : there.back())->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return KitWindow::focusNextPrevChild(next);
}

bool FormWindow::eventFilter(QObject* o, QEvent* e) {
    // F4 or Alt+Down in a looked-up code opens its selection list.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const auto mods = k->modifiers() & ~Qt::KeypadModifier;
        if ((k->key() == Qt::Key_F4 && mods == Qt::NoModifier) || (k->key() == Qt::Key_Down && mods == Qt::AltModifier)) {
            const std::string field = o->property("historyField").toString().toStdString();
            for (const Lookup& l : decl_.lookups)
                if (l.field == field && l.button && request() != Request::View && qobject_cast<QLineEdit*>(o)) {
                    openList(l);
                    return true;
                }
        }
    }
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) && isHistoryKey(static_cast<QKeyEvent*>(e))) {
        QString field = o->property("historyField").toString();
        if (field.isEmpty()) return false;
        // Qt sends ShortcutOverride before it tries shortcuts. Accepting it makes the key arrive
        // as an ordinary KeyPress, and that is where the recall is done.
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            return true;
        }
        const std::string name = field.toStdString();
        // An empty list lets all bound fields recall; otherwise only those named in it do. The key
        // is used up either way, so it doesn't type a character.
        if (decl_.history.empty() || std::find(decl_.history.begin(), decl_.history.end(), name) != decl_.history.end())
            recall(name);
        return true;
    }
    return KitWindow::eventFilter(o, e);
}

// Fetches the record of a code and shows its name. Success leaves that record in the looked-up
// file's buffer. On a miss the display isn't touched, so a caller that wants it empty has to clear
// it beforehand.
bool FormWindow::find(const Lookup& l, std::int64_t code) {
    FileInstance* t = station().find(l.file);
    if (!t) return false;
    const int key = t->layout().keyIndex(l.key);
    const FieldDesc& cf = t->layout().fields[static_cast<std::size_t>(t->layout().keys[static_cast<std::size_t>(key)].components[0])];
    // Clearing first keeps remains of an earlier record out of the key; only the key's first
    // component is then set from the code.
    t->clear();
    setInt(t->buffer(), cf, code);
    if (!t->fetch(key)) return false;
    showName(l, *t);
    return true;
}

// Reads the name from the buffer of t, so it has to follow directly on a fetch or a selection that
// left the right record there.
void FormWindow::showName(const Lookup& l, FileInstance& t) {
    QLabel* d = lookupDisplay(l.field);
    if (!d || l.nameField.empty()) return;
    const FieldDesc& nf = t.layout().fields[static_cast<std::size_t>(t.layout().fieldIndex(l.nameField))];
    d->setText(cellText(t.buffer(), nf, Picture::parse(l.namePicture.empty() ? defaultPicture(nf) : l.namePicture)));
}

// Checks a code as soon as its entry is accepted. The typed value goes into the buffer first, and
// one that can't be read is reported with the cursor put back.
void FormWindow::lookup(const Lookup& l, bool always) {
    const Bound* b = bound(l.field);
    if (!b || !station().find(l.file)) return;
    std::string err;
    if (!readEntry(file_->buffer(), *b->field, b->picture, valueText(*b), &err)) {
        errors().notify(fieldMessage(b->prompt, err));
        b->widget->setFocus();
        return;
    }
    const std::int64_t code = getInt(file_->buffer(), *b->field);
    // An optional code may stay empty: 0 then just clears the name. With required or always set, 0
    // is looked up like any other code and opens the list if it isn't found.
    if (code == 0 && !l.required && !always) {
        if (QLabel* d = lookupDisplay(l.field)) d->clear();
        return;
    }
    // The list opens once the key that accepted the entry has moved the
    // cursor on, so that key does not land in the list.
    if (!find(l, code))
        QMetaObject::invokeMethod(this, [this, l] {
            if (!isFinished()) openList(l);
        }, Qt::QueuedConnection);
}

bool FormWindow::lookupsHold() {
    for (const Lookup& l : decl_.lookups) {
        const Bound* b = bound(l.field);
        if (!b) continue;
        const auto i = static_cast<qsizetype>(b - bound_.data());
        // A code left as shown isn't looked up again, so another field of an old record can be
        // changed even when the record behind its code no longer exists.
        if (i < primedValues_.size() && valueText(*b) == primedValues_[i]) continue;
        const std::int64_t code = getInt(file_->buffer(), *b->field);
        if ((code != 0 || l.required) && !find(l, code)) {
            for (QWidget* p = b->widget->parentWidget(); p; p = p->parentWidget())
                if (int k = tabs_->indexOf(p); k >= 0) tabs_->setCurrentIndex(k);
            openList(l);
            return false;
        }
    }
    return true;
}

// Opens the selection list for a code and takes the chosen record's code back into the form. While
// another child window is open the call does nothing, so a second F4 can't open a second list.
void FormWindow::openList(const Lookup& l) {
    const Bound* b = bound(l.field);
    FileInstance* t = station().find(l.file);
    if (!b || !t || !l.list || activeChild()) return;
    const int key = t->layout().keyIndex(l.key);
    const FieldDesc& cf = t->layout().fields[static_cast<std::size_t>(t->layout().keys[static_cast<std::size_t>(key)].components[0])];
    // The list opens near the code typed.
    std::string err;
    std::int64_t code = 0;
    // An entry that can't be read is no error here; code stays 0 and the list starts from there.
    if (readEntry(file_->buffer(), *b->field, b->picture, valueText(*b), &err)) code = getInt(file_->buffer(), *b->field);
    t->clear();
    setInt(t->buffer(), cf, code);
    KitWindow* w = l.list(thread());
    if (!w) return;
    // Works from the code just put into the buffer of t, so that has to be done before the list is
    // started.
    if (auto* br = dynamic_cast<BrowseWindow*>(w)) br->startAtBuffer();
    const Lookup copy = l;
    // Runs when the list ends, by which time the form may have finished. t and cf belong to the
    // looked-up file and must still be there. On Completed the chosen record is read from the
    // buffer of t.
    call(w, Request::Select, [this, t, &cf, copy](Response r) {
        const Bound* bb = bound(copy.field);
        if (isFinished() || !bb) return;
        if (r == Response::Completed) {
            setInt(file_->buffer(), *bb->field, getInt(t->buffer(), cf));
            show(*bb, file_->buffer());
            if (auto* e = qobject_cast<QLineEdit*>(bb->widget)) e->setModified(false);
            showName(copy, *t);
        }
        // The cursor returns to the code whether or not something was chosen; after a cancelled
        // list the typed text is still in the entry.
        bb->widget->setFocus();
    });
}

} // namespace tolvera::kit
