/*
 * Shows a file's records a page at a time in a list and lets the user move, locate, pick, edit and
 * start other windows from it. The list turns keys, mouse and wheel into moves of the highlight or
 * of the model's page and signals the rest; the window answers with forms, locating and its own
 * scroll bar. The window is built from a declaration, and opening it then sets page size, key and
 * range before the first fill. Model, locators and forms work through the file's one record
 * buffer, so the highlighted record is loaded before anything reads it. After a change of order or
 * records the range is applied again, the page refilled and the highlight set anew.
 */
#include "shell/windows/browse.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "dictionary/error_manager.h"
#include "dictionary/record_access.h"
#include "dictionary/selection.h"
#include "shell/windows/entry_limits.h"
#include "shell/windows/field_text.h"
#include "shell/windows/group_header.h"

namespace tolvera::kit {

// --- the list -------------------------------------------------------------

BrowseList::BrowseList(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    // Tab leaves the list for the next control instead of walking through the cells.
    setTabKeyNavigation(false);
    // The view holds no more than the model's page, so a bar of its own would say nothing about
    // the file; the window puts a separate scroll bar beside the list.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Takes the style's minimum out of the way, so that the height set by fitRowHeight is the one
    // that visibleRows divides by.
    verticalHeader()->setMinimumSectionSize(1);
    fitRowHeight();
    setAutoScroll(false);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
}

// Gives -1 when nothing is highlighted; callers either test for r < 0 or raise it to 0 before
// using it as a row.
int BrowseList::currentRowIndex() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void BrowseList::setCurrentRowIndex(int row) {
    // Only the rows in sight whole take the highlight.
    if (!model() || paged()->pageRows() == 0) return;
    // Callers may pass a row from before a refill: with 5 whole rows, 9 becomes 4 and -1 becomes
    // 0. The empty page has returned above, since clamp needs a low bound no higher than the high
    // one.
    row = std::clamp(row, 0, paged()->pageRows() - 1);
    // Keeping the column keeps a list scrolled sideways where it is when the highlight moves up or
    // down.
    int col = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(model()->index(row, col));
    selectRow(row);
}

// Counts whole rows: a viewport of 205 with rows of 20 gives 10. The result is at least 1, so the
// page size taken from it is never zero, however low the window is made.
int BrowseList::visibleRows() const {
    int h = verticalHeader()->defaultSectionSize();
    int rows = h > 0 ? viewport()->height() / h : 10;
    return std::max(1, rows);
}

void BrowseList::fitRowHeight() {
    // Rows as high as a line of text needs, not the style's tall default.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

// The row height comes from the font's metrics, so a new font needs a new height before the rows
// in sight are counted again.
void BrowseList::changeEvent(QEvent* e) {
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange) fitRowHeight();
}

// True when what is left below the whole rows is worth filling: 205 with rows of 20 leaves 5, so a
// further row shows in part, while 202 leaves 2 and does not. A viewport lower than one row has no
// whole row to follow, so it gives false.
bool BrowseList::partRowInSight() const {
    const int h = verticalHeader()->defaultSectionSize();
    return h > 0 && viewport()->height() >= h && viewport()->height() % h >= 3;
}

void BrowseList::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // The page is the model's: the view itself never scrolls up or down
    // (the row partly in sight would otherwise be scrolled into view).
    QTableView::scrollTo(index, hint);
    // Undoes any vertical move the base class made, while its sideways scrolling to the column
    // stays.
    verticalScrollBar()->setValue(0);
}

// The model can hold one row beyond the page, the one partly in sight. Rows count from 0, so with
// 10 whole rows it is row 10, which is pageRows() itself.
bool BrowseList::onRowAfterPage(const QPoint& at) const {
    const QModelIndex i = indexAt(at);
    return i.isValid() && i.row() >= paged()->pageRows();
}

void BrowseList::mousePressEvent(QMouseEvent* e) {
    // The row partly in sight: the page moves up by one, so its record is
    // in sight whole and highlighted.
    if (onRowAfterPage(e->position().toPoint())) {
        // Starting from the last whole row, whatever row was highlighted, makes lineDownFrom
        // scroll at once instead of stepping down within the page.
        lineDownFrom(paged()->pageRows() - 1);
        // The second press of a double click arrives as a double-click event, and by then the page
        // has moved under the mouse. The flag tells that handler that the click began on the
        // partial row.
        pressedAfterPage_ = true;
        e->accept();
        return;
    }
    pressedAfterPage_ = false;
    QTableView::mousePressEvent(e);
}

void BrowseList::mouseDoubleClickEvent(QMouseEvent* e) {
    if (pressedAfterPage_ || onRowAfterPage(e->position().toPoint())) {
        pressedAfterPage_ = false;
        // Sends the highlighted index, not the one under the mouse, as the record clicked first
        // now stands one row higher.
        emit doubleClicked(currentIndex());
        e->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
}

void BrowseList::lineDown() { lineDownFrom(currentRowIndex()); }

// Three cases: a whole row below takes the highlight; at the foot of the page the page moves by
// one and the highlight stays on the last row; at the end of the file nothing moves. An r of -1
// leads to row 0. The signal goes out in each case, so the scroll bar is set even when nothing
// moved.
void BrowseList::lineDownFrom(int r) {
    if (r + 1 < paged()->pageRows()) setCurrentRowIndex(r + 1);
    else if (paged()->scrollBy(1) > 0) setCurrentRowIndex(paged()->pageRows() - 1);
    else setCurrentRowIndex(r);
    emit moved();
}

void BrowseList::lineUp() {
    int r = currentRowIndex();
    if (r > 0) setCurrentRowIndex(r - 1);
    else if (paged()->scrollBy(-1) > 0) setCurrentRowIndex(0);
    else setCurrentRowIndex(0);
    emit moved();
}

void BrowseList::pageDown() {
    int r = std::max(0, currentRowIndex());
    int n = paged()->scrollBy(paged()->pageSize());
    // After a full page the highlight keeps its row. When fewer records were left it goes to the
    // last one: with a page of 10 and 4 records below, scrollBy gives 4 and the highlight lands on
    // the bottom row.
    setCurrentRowIndex(n < paged()->pageSize() ? paged()->pageRows() - 1 : r);
    emit moved();
}

void BrowseList::pageUp() {
    int r = std::max(0, currentRowIndex());
    // The step is negative but the count that comes back is compared as a positive number, so a
    // short move up is recognised in the same way as one down.
    int n = paged()->scrollBy(-paged()->pageSize());
    setCurrentRowIndex(n < paged()->pageSize() ? 0 : r);
    emit moved();
}

void BrowseList::home() {
    paged()->first();
    setCurrentRowIndex(0);
    emit moved();
}

void BrowseList::end() {
    paged()->last();
    setCurrentRowIndex(paged()->pageRows() - 1);
    emit moved();
}

// The base class would move only among the rows the model holds now, so the movement keys go to
// the methods that also turn the page. Editing keys become signals for the window to answer, and
// Enter without Ctrl is left to the base class.
void BrowseList::keyPressEvent(QKeyEvent* e) {
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    switch (e->key()) {
    case Qt::Key_Insert: emit insertPressed(); return;
    case Qt::Key_Delete: emit deletePressed(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods & Qt::ControlModifier) {
            emit changePressed();
            return;
        }
        break;
    case Qt::Key_Down: lineDown(); return;
    case Qt::Key_Up: lineUp(); return;
    case Qt::Key_PageDown: pageDown(); return;
    case Qt::Key_PageUp: pageUp(); return;
    case Qt::Key_Home: home(); return;
    case Qt::Key_End: end(); return;
    default:
        // Printable text goes to the window's locator instead of the base class's own search,
        // which would look only at the rows held. Escape carries no printable text, so it passes
        // on and can close the window.
        if (!(mods & (Qt::ControlModifier | Qt::AltModifier)) && !e->text().isEmpty() && e->text().at(0).isPrint()) {
            emit typed(e->text());
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

void BrowseList::wheelEvent(QWheelEvent* e) {
    // A usual wheel notch is 120, which moves three records. Turning away from the user is
    // positive and must go towards the start, hence the minus below. The highlight keeps its row
    // number while the records move under it.
    int steps = e->angleDelta().y() / 40;
    if (steps == 0) return;
    int r = std::max(0, currentRowIndex());
    paged()->scrollBy(-steps);
    setCurrentRowIndex(r);
    emit moved();
    e->accept();
}

void BrowseList::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    PagedModel* m = paged();
    // Resizes can come before the window has set a model. When neither the page size nor the
    // partial row changes, the file isn't read again.
    if (!m || (m->pageSize() == visibleRows() && m->peek() == partRowInSight())) return;
    int r = currentRowIndex();
    // Taken before the page size changes, so the same record can be found again afterwards; 0
    // stands for no record.
    std::int64_t id = r >= 0 ? m->rowId(r) : 0;
    m->setPageSize(visibleRows());
    m->setPeek(partRowInSight());
    // The record is loaded and shown at its old row, so a new height does not lose the user's
    // place; if the page became shorter than that row, the clamp in setCurrentRowIndex applies.
    // Without such a record the page is just read again.
    if (id != 0 && m->load(r)) setCurrentRowIndex(m->showRecord(id, r));
    else if (m->rowCount() > 0) m->reload();
    emit moved();
}

// --- the window -----------------------------------------------------------

BrowseWindow::BrowseWindow(ThreadPtr thread, BrowseDecl decl)
    : KitWindow(decl.procedure, std::move(thread)), decl_(std::move(decl)) {
    // The argument has been moved into decl_ by now, so from here on only decl_ may be read.
    file_ = station().find(decl_.file);
    if (!file_) throw std::logic_error("browse of unknown file " + decl_.file);
    const Layout& l = file_->layout();
    setWindowTitle(qs(decl_.title));

    std::vector<PagedModel::Column> cols;
    // Finds the description of a column's field, in the joined file when the column names one and
    // otherwise in the browse's own. It returns a reference into the layout, which the lookup
    // functions below keep for as long as the model uses them.
    auto fieldOf = [&](const BrowseColumn& c) -> const FieldDesc& {
        FileInstance* t = c.join.file.empty() ? file_ : station().find(c.join.file);
        if (!t) throw std::logic_error(decl_.procedure + ": unknown file " + c.join.file);
        int fi = t->layout().fieldIndex(c.field);
        if (fi < 0) throw std::logic_error(decl_.procedure + ": unknown field " + c.field);
        return t->layout().fields[static_cast<std::size_t>(fi)];
    };
    for (const BrowseColumn& c : decl_.columns) {
        const FieldDesc& f = fieldOf(c);
        QString heading = c.group.empty() ? qs(c.heading) : qs(c.group) + "\n" + qs(c.heading);
        Picture pic = Picture::parse(c.picture.empty() ? defaultPicture(f) : c.picture);
        if (c.join.file.empty()) {
            cols.push_back({heading, l.fieldIndex(c.field), pic, !isText(f)});
            continue;
        }
        FileInstance* t = station().find(c.join.file);
        // Several columns may come from one joined file; it is listed once, and windowFiles passes
        // the list on.
        if (std::find(joined_.begin(), joined_.end(), t) == joined_.end()) joined_.push_back(t);
        const int key = t->layout().keyIndex(c.join.key);
        if (key < 0) throw std::logic_error(decl_.procedure + ": unknown key " + c.join.key);
        const FieldDesc& code = l.fields[static_cast<std::size_t>(l.fieldIndex(c.join.code))];
        const FieldDesc& parentCode = t->layout().fields[static_cast<std::size_t>(t->layout().keys[static_cast<std::size_t>(key)].components[0])];
        const FieldDesc* shown = &f;
        // Looks up the joined text for one record: its code, say 12, is put in the first component
        // of the joined key and that record is fetched. The buffer is cleared first so that
        // nothing of the previous lookup stays in the key. A code without a match shows as empty
        // text. Each call overwrites the joined file's buffer.
        cols.push_back({heading, -1, pic, !isText(f), [t, key, &code, &parentCode, shown, pic](const void* rec) {
                            t->clear();
                            setInt(t->buffer(), parentCode, getInt(rec, code));
                            return t->fetch(key) ? cellText(t->buffer(), *shown, pic) : QString();
                        }});
    }

    auto* top = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setFocusPolicy(Qt::NoFocus);
    tabs_->tabBar()->setFocusPolicy(Qt::NoFocus); // the cursor starts in the first field, not on the tabs
    for (const BrowseTab& t : decl_.tabs) {
        auto* page = new QWidget;
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(4, 4, 4, 4);
        QLineEdit* entry = nullptr;
        if (t.locator.kind == Locator::Kind::Entry) {
            entry = new QLineEdit(page);
            Picture pic = Picture::parse(t.locator.picture);
            limitEntry(entry, pic, pic.width());
            entry->setMaximumWidth(fontMetrics().averageCharWidth() * (pic.width() + 3) + 12);
            entry->setObjectName(qs("locator" + std::to_string(locators_.size())));
            row->addWidget(entry);
            // (not once the window has ended: closing it takes the cursor
            // out of a changed entry after its files are closed)
            onAccepted(entry, [this, entry] {
                if (!isFinished()) locate(entry->text());
            });
        }
        QLineEdit* shows = nullptr;
        if (t.locator.kind == Locator::Kind::Shows) {
            // Checked while the window is built, because showHighlighted uses the field's index
            // without testing it.
            if (l.fieldIndex(t.locator.field) < 0) throw std::logic_error(decl_.procedure + ": unknown field " + t.locator.field);
            shows = new QLineEdit(page);
            Picture pic = Picture::parse(t.locator.picture);
            shows->setReadOnly(true);
            shows->setFocusPolicy(Qt::NoFocus); // nothing to type: the list keeps the keys
            shows->setMaximumWidth(fontMetrics().averageCharWidth() * (pic.width() + 3) + 12);
            shows->setObjectName(qs("shows" + std::to_string(locators_.size())));
            row->addWidget(shows);
        }
        row->addStretch();
        // Both lists get one element per tab, null where the tab has no such entry, so a tab's
        // number is also its index in them.
        locators_.push_back(entry);
        shown_.push_back(shows);
        tabs_->addTab(page, qs(t.caption));
    }
    top->addWidget(tabs_);

    auto* listRow = new QHBoxLayout;
    list_ = new BrowseList(this);
    {
        QStringList groups;
        // The two-level header is put in only if at least one column belongs to a group; otherwise
        // the list keeps its plain one.
        for (const BrowseColumn& c : decl_.columns) groups << qs(c.group);
        if (std::any_of(groups.begin(), groups.end(), [](const QString& g) { return !g.isEmpty(); }))
            list_->setHorizontalHeader(new GroupHeader(groups, list_));
    }
    model_ = new PagedModel(*file_, std::move(cols), this);
    list_->setModel(model_);
    scroll_ = new QScrollBar(Qt::Vertical, this);
    // The range is not a count of records: updateScroll uses just the two ends and the middle.
    scroll_->setRange(0, 100);
    scroll_->setPageStep(10);
    scroll_->setFocusPolicy(Qt::NoFocus);
    listRow->addWidget(list_);
    listRow->addWidget(scroll_);
    listRow->setSpacing(0);
    top->addLayout(listRow, 1);
    for (std::size_t i = 0; i < decl_.columns.size(); ++i) {
        const BrowseColumn& c = decl_.columns[i];
        const FieldDesc& f = fieldOf(c);
        Picture pic = Picture::parse(c.picture.empty() ? defaultPicture(f) : c.picture);
        // Without a declared width the longer of picture and heading decides, then held between 4
        // and 40 characters. A picture of 6 under a heading of 8 gives 8; at 7 pixels each that is
        // 56, plus 16 makes 72.
        int chars = c.chars > 0 ? c.chars : std::max<int>(pic.width(), static_cast<int>(c.heading.size()));
        chars = std::min(chars, 40);
        // Letters of names are wider than the font's average character.
        const int perChar = std::max(fontMetrics().averageCharWidth(), fontMetrics().horizontalAdvance(QLatin1Char('n')));
        // The heading's measured width is a lower limit too, so a heading stays readable even when
        // the cap of 40 characters has cut the column.
        int w = std::max(perChar * std::max(chars, 4), fontMetrics().horizontalAdvance(qs(c.heading))) + 16;
        list_->setColumnWidth(int(i), w);
    }

    if (decl_.copies.digits > 0) {
        // The count is the program's: a value set here is the next printout's.
        auto* row = new QHBoxLayout;
        auto* prompt = new QLabel(qs(decl_.copies.prompt), this);
        copies_ = new QSpinBox(this);
        int hi = 1;
        // Two digits give 100, so the box takes 0 to 99.
        for (int i = 0; i < decl_.copies.digits; ++i) hi *= 10;
        copies_->setRange(0, hi - 1);
        copies_->setValue(G1.W1_BRC.load());
        if (!decl_.copies.tip.empty()) copies_->setToolTip(qs(decl_.copies.tip));
        prompt->setBuddy(copies_);
        // Connected after the first setValue, so filling in the count does not write it back to
        // the shared value.
        connect(copies_, &QSpinBox::valueChanged, this, [](int v) { G1.W1_BRC = v; });
        row->addWidget(prompt);
        row->addWidget(copies_);
        row->addStretch();
        top->addLayout(row);
    }

    auto* buttons = new QHBoxLayout;
    buttonRow_ = buttons;
    // An empty caption means no such button: the pointer stays null, which is why the code further
    // on tests each one before use.
    auto add = [&](const std::string& caption) -> QPushButton* {
        if (caption.empty()) return nullptr;
        QPushButton* b = makeButton(qs(caption), this);
        buttons->addWidget(b);
        return b;
    };
    view_ = add(decl_.buttons.view);
    if (decl_.form) {
        insert_ = add(decl_.buttons.insert);
        change_ = add(decl_.buttons.change);
        delete_ = add(decl_.buttons.remove);
    }
    buttons->addStretch();
    select_ = add(decl_.buttons.select);
    close_ = add(decl_.buttons.close);
    for (std::size_t i = 0; i < decl_.starts.size(); ++i) {
        QPushButton* b = add(decl_.starts[i].caption);
        starts_.push_back(b);
        connect(b, &QPushButton::clicked, this, [this, i] { start(static_cast<int>(i)); });
    }
    top->addLayout(buttons);

    if (view_) connect(view_, &QPushButton::clicked, this, [this] { runForm(Request::View); });
    if (insert_) connect(insert_, &QPushButton::clicked, this, [this] { runForm(Request::Insert); });
    if (change_) connect(change_, &QPushButton::clicked, this, [this] { runForm(Request::Change); });
    if (delete_) connect(delete_, &QPushButton::clicked, this, [this] { runForm(Request::Delete); });
    if (select_) connect(select_, &QPushButton::clicked, this, [this] { pick(); });
    if (close_) connect(close_, &QPushButton::clicked, this, [this] { frameWidget()->close(); });
    // The keys work even where the declaration gives no button, so the checks for a missing form
    // or a window opened for viewing are in runForm, not here.
    connect(list_, &BrowseList::insertPressed, this, [this] { runForm(Request::Insert); });
    connect(list_, &BrowseList::deletePressed, this, [this] { runForm(Request::Delete); });
    connect(list_, &BrowseList::changePressed, this, [this] { runForm(Request::Change); });
    connect(list_, &BrowseList::typed, this, [this](const QString& t) { stepLocate(t); });
    connect(list_, &BrowseList::moved, this, [this] { updateScroll(); });
    if (std::any_of(shown_.begin(), shown_.end(), [](QLineEdit* e) { return e != nullptr; })) {
        // Must follow setModel, which creates the selection model connected here. A model reset
        // drops the current row without sending currentRowChanged, so the reset is connected as
        // well.
        connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showHighlighted(); });
        connect(model_, &QAbstractItemModel::modelReset, this, [this] { showHighlighted(); });
    }
    connect(list_, &QTableView::doubleClicked, this, [this](const QModelIndex&) {
        if (selecting()) pick();
        else runForm(Request::Change);
    });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) { setTab(i); });
    // Each action becomes a move of the list, whose signal then brings updateScroll to place the
    // thumb. Dragging falls to the default case and does nothing until the thumb is released.
    connect(scroll_, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: list_->lineDown(); break;
        case QAbstractSlider::SliderSingleStepSub: list_->lineUp(); break;
        case QAbstractSlider::SliderPageStepAdd: list_->pageDown(); break;
        case QAbstractSlider::SliderPageStepSub: list_->pageUp(); break;
        case QAbstractSlider::SliderToMinimum: list_->home(); break;
        case QAbstractSlider::SliderToMaximum: list_->end(); break;
        default: break;
        }
    });
    // The thumb's place can't name a record, so only the ends count: 10 or less goes to the first
    // record and 90 or more to the last. At 60 the list stays and the thumb springs back.
    connect(scroll_, &QScrollBar::sliderReleased, this, [this] {
        int v = scroll_->value();
        if (v <= 10) list_->home();
        else if (v >= 90) list_->end();
        updateScroll();
    });
    // The tabs by keyboard: Ctrl+PgDn to the next, Ctrl+PgUp to the
    // previous (Ctrl+Tab belongs to the frame: it goes to the next window).
    auto tabKey = [this](QKeySequence k, int step) {
        auto* sc = new QShortcut(k, this);
        // The keys answer only while the focus is within this window, so other browses open in the
        // frame, which have the same keys, are left alone.
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        connect(sc, &QShortcut::activated, this, [this, step] {
            int n = tabs_->count();
            // Adding n keeps the sum from going negative: with three tabs, one step back from tab
            // 0 is (0 - 1 + 3) % 3, tab 2.
            if (n > 1) setTab((tabs_->currentIndex() + step + n) % n);
        });
    };
    tabKey(QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1);
    tabKey(QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);
    list_->setFocus();
    resize(decl_.size);
}

// A key event rather than a shortcut: it reaches the window from whichever
// control had it, whether or not the window system has activated the window.
void BrowseWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        frameWidget()->close();
        return;
    }
    KitWindow::keyPressEvent(e);
}

void BrowseWindow::showHighlighted() {
    // Null for a tab without a read-only entry; then nothing is loaded and the buffer stays as it
    // was.
    QLineEdit* e = shown_.empty() ? nullptr : shown_[static_cast<std::size_t>(std::clamp(currentTab(), 0, static_cast<int>(shown_.size()) - 1))];
    if (!e) return;
    const Locator& loc = decl_.tabs[static_cast<std::size_t>(std::max(0, currentTab()))].locator;
    const int r = list_->currentRowIndex();
    // The highlighted record comes into the buffer, as the entry is bound to it.
    if (r < 0 || !model_->load(r)) {
        e->clear();
        return;
    }
    const FieldDesc& f = file_->layout().fields[static_cast<std::size_t>(file_->layout().fieldIndex(loc.field))];
    e->setText(entryText(file_->buffer(), f, Picture::parse(loc.picture.empty() ? defaultPicture(f) : loc.picture)));
}

QLineEdit* BrowseWindow::shownEntry(int tab) const {
    return tab >= 0 && tab < static_cast<int>(shown_.size()) ? shown_[static_cast<std::size_t>(tab)] : nullptr;
}

QLineEdit* BrowseWindow::locatorEntry(int tab) const {
    return tab >= 0 && tab < static_cast<int>(locators_.size()) ? locators_[static_cast<std::size_t>(tab)] : nullptr;
}

// A tab number outside the declaration gives the primary key, so a browse declared without tabs
// still has an order.
int BrowseWindow::keyOf(int tab) const {
    if (tab < 0 || tab >= static_cast<int>(decl_.tabs.size())) return file_->layout().primaryKey();
    int k = file_->layout().keyIndex(decl_.tabs[static_cast<std::size_t>(tab)].key);
    if (k < 0) throw std::logic_error(decl_.procedure + ": unknown key " + decl_.tabs[static_cast<std::size_t>(tab)].key);
    return k;
}

std::vector<FileInstance*> BrowseWindow::windowFiles() {
    std::vector<FileInstance*> files{file_};
    files.insert(files.end(), joined_.begin(), joined_.end());
    return files;
}

int BrowseWindow::currentTab() const { return tabs_->currentIndex(); }

// Page size, key and range have to be in place before the first positioning, which fills the page
// by them.
void BrowseWindow::afterOpen() {
    // The page fits the list; the first tab's order is the default.
    model_->setPageSize(list_->visibleRows());
    model_->setPeek(list_->partRowInSight());
    model_->setKey(keyOf(0));
    select_ ? select_->setVisible(selecting()) : void();
    applyRange();
    if (startAtBuffer_) {
        // The values already in the file's buffer choose the starting record, in place of the
        // first one of the range.
        list_->setCurrentRowIndex(model_->locate(1));
    } else {
        model_->first();
        list_->setCurrentRowIndex(0);
    }
    updateButtons();
    updateScroll();
    list_->setFocus();
    refilled();
}

// Works out the current tab's range anew and gives it to the model. The bounds may depend on
// values in the station, so callers repeat this after the order or the records change, before they
// fill the page.
void BrowseWindow::applyRange() {
    const int tab = std::max(0, currentTab());
    PagedModel::Range r;
    if (tab < static_cast<int>(decl_.tabs.size())) {
        const BrowseRange& br = decl_.tabs[static_cast<std::size_t>(tab)].range;
        const std::size_t size = file_->layout().structSize;
        // Both bounds are whole records, zeroed first so that fields the callback leaves alone are
        // defined. If it returns false they are dropped and the range has no bounds, though the
        // tab's keep filter still applies.
        std::vector<char> low(size, 0), high(size, 0);
        if (br.components > 0 && br.bounds && br.bounds(st(), low.data(), high.data())) {
            r.components = br.components;
            r.low = std::move(low);
            r.high = std::move(high);
        }
        r.keep = br.keep;
    }
    model_->setRange(std::move(r));
}

void BrowseWindow::updateButtons() {
    // A browse opened for viewing changes nothing.
    for (QPushButton* b : {insert_, change_, delete_})
        if (b) b->setEnabled(!viewing());
}

void BrowseWindow::updateScroll() {
    // Where the page is, told by the ends alone (counting the records
    // before it would cost a walk through the key).
    if (model_->atStart() && model_->atEnd()) {
        scroll_->setRange(0, 0); // all in sight: the thumb fills the bar
        return;
    }
    scroll_->setRange(0, 100);
    // The middle says only that there are records both above and below the page, not how many.
    scroll_->setSliderPosition(model_->atStart() ? 0 : model_->atEnd() ? 100 : 50);
}

void BrowseWindow::setTab(int i) {
    if (tabs_->currentIndex() != i) {
        tabs_->setCurrentIndex(i); // comes back here through currentChanged
        return;
    }
    int key = keyOf(i);
    // With the order unchanged the page is left as it is, and the new tab's read-only entry is
    // filled.
    if (key == model_->key()) {
        showHighlighted();
        return;
    }
    // Re-sort and stay on the highlighted record.
    int r = list_->currentRowIndex();
    std::int64_t id = r >= 0 ? model_->rowId(r) : 0;
    // Loaded before the key changes, while the row still names this record; its values in the
    // buffer then give its place in the new order. If it can't be loaded, the list starts from the
    // first record.
    bool had = id != 0 && model_->load(r);
    model_->setKey(key);
    // After setKey, since the range's components are counted in the new tab's key.
    applyRange();
    if (had) list_->setCurrentRowIndex(model_->showRecord(id, r));
    else {
        model_->first();
        list_->setCurrentRowIndex(0);
    }
    updateScroll();
    refilled();
}

void BrowseWindow::locate(const QString& text) {
    const Layout& l = file_->layout();
    const KeyDesc& k = l.keys[static_cast<std::size_t>(model_->key())];
    // What is typed is always a value of the current key's first component; the rest of the record
    // has been cleared, and the search compares one component.
    const FieldDesc& f = l.fields[static_cast<std::size_t>(k.components.front())];
    file_->clear();
    const BrowseTab& t = decl_.tabs[static_cast<std::size_t>(std::max(0, currentTab()))];
    Picture pic = Picture::parse(t.locator.picture.empty() ? defaultPicture(f) : t.locator.picture);
    std::string err;
    // Text that doesn't fit the picture or field gives a message and leaves the page and highlight
    // where they were.
    if (!readEntry(file_->buffer(), f, pic, text, &err)) {
        errors().notify(fieldMessage(t.caption, err));
        return;
    }
    list_->setCurrentRowIndex(model_->locate(1));
    updateScroll();
}

void BrowseWindow::stepLocate(const QString& text) {
    int tab = std::max(0, currentTab());
    if (tab >= static_cast<int>(decl_.tabs.size())) return;
    const Locator::Kind kind = decl_.tabs[static_cast<std::size_t>(tab)].locator.kind;
    if (kind == Locator::Kind::Entry) {
        // Typing in the list begins a new value in the tab's locator entry;
        // Enter or Tab there then locates it.
        if (QLineEdit* e = locatorEntry(tab)) {
            e->setFocus(Qt::OtherFocusReason);
            // Selecting the old value makes the typed character replace it: 125 followed by a
            // typed 7 leaves 7, not 1257.
            e->selectAll();
            e->insert(text);
        }
        return;
    }
    if (kind != Locator::Kind::Step) return;
    const Layout& l = file_->layout();
    const KeyDesc& k = l.keys[static_cast<std::size_t>(model_->key())];
    const FieldDesc& f = l.fields[static_cast<std::size_t>(k.components.front())];
    file_->clear();
    std::string err;
    // Each character starts a search of its own: B and then A goes to B, then to A, not to BA. One
    // that the field can't take is ignored without a message, unlike in locate.
    if (!readEntry(file_->buffer(), f, Picture::parse(defaultPicture(f)), text.left(1), &err)) return;
    list_->setCurrentRowIndex(model_->locate(1));
    updateScroll();
}

void BrowseWindow::runForm(Request rq) {
    // One form at a time: while a child window is active, further requests are dropped.
    if (!decl_.form || activeChild()) return;
    if (viewing() && rq != Request::View) return;
    int r = list_->currentRowIndex();
    // An insert needs no highlighted record, so it also works on an empty list. The others have
    // theirs read again first, as the form gets the record through the file's buffer.
    if (rq != Request::Insert) {
        if (r < 0 || !loadHighlighted(r)) return;
    }
    if (rq == Request::Delete) {
        // A copy of the record before it is deleted: afterForm needs its key values to find the
        // place where it stood.
        const char* b = static_cast<const char*>(file_->buffer());
        deleted_.assign(b, b + file_->layout().structSize);
    }
    KitWindow* form = decl_.form(thread());
    call(form, rq, [this, rq, r](Response resp) { afterForm(rq, resp, r); });
}

void BrowseWindow::afterForm(Request rq, Response r, int highlightRow) {
    // The window may have ended while the form was open; its files must not be used then.
    if (isFinished()) return;
    if (r == Response::Completed && rq != Request::View) {
        // The buffer holds the record the form worked on (for a delete,
        // the values it had): the list shows it, or its neighbour.
        std::int64_t id = file_->currentRow();
        // With the old values back in the buffer and an id of 0, the model looks for the place and
        // not for the deleted record. If row 4 was deleted, the neighbour is asked for at row 4.
        if (rq == Request::Delete && deleted_.size() == file_->layout().structSize) {
            std::memcpy(file_->buffer(), deleted_.data(), deleted_.size());
            id = 0;
        }
        applyRange();
        list_->setCurrentRowIndex(model_->showRecord(id, std::max(0, highlightRow)));
    } else {
        // After a cancelled or viewing form there is no record to follow, so the page is read
        // again and the same row highlighted.
        applyRange();
        model_->reload();
        list_->setCurrentRowIndex(highlightRow);
    }
    updateScroll();
    list_->setFocus();
    refilled();
}

void BrowseWindow::pick() {
    if (!selecting()) return;
    int r = list_->currentRowIndex();
    // Loading comes before finishing, so the buffer holds the picked record when the window ends.
    // If the record is gone, the window stays open for another choice.
    if (r < 0 || !loadHighlighted(r)) return;
    finish(Response::Completed);
}

// True means the buffer holds that row's record. On false the list has already been refilled and
// highlighted, so callers just stop.
bool BrowseWindow::loadHighlighted(int row) {
    if (model_->load(row)) return true;
    // Gone since the list was filled (another window deleted it, or moved
    // it in the order): said as a record read again is, and the list shows
    // what is there now. A read error has had its message already.
    if (!file_->readFailed()) {
        MsgArgs a;
        a.file = file_->name();
        a.errorText = "the record no longer exists (0)";
        errors().report(Msg::RetrievalChanged, a);
    }
    model_->reload();
    list_->setCurrentRowIndex(row);
    updateScroll();
    return false;
}

void BrowseWindow::refresh() {
    const int r = list_->currentRowIndex();
    // Another window may have changed the shared count since it was last shown here.
    if (copies_) copies_->setValue(G1.W1_BRC.load());
    if (r >= 0) model_->load(r); // the range may read the highlighted record
    applyRange();
    model_->reload();
    // (a list that was empty highlights the first record that came)
    list_->setCurrentRowIndex(std::max(r, 0));
    updateScroll();
    refilled();
}

QPushButton* BrowseWindow::startButton(int i) const {
    return i >= 0 && i < static_cast<int>(starts_.size()) ? starts_[static_cast<std::size_t>(i)] : nullptr;
}

KitWindow* BrowseWindow::start(int i) {
    if (i < 0 || i >= static_cast<int>(decl_.starts.size()) || !decl_.starts[static_cast<std::size_t>(i)].window) return nullptr;
    // The count in sight here is the one the started window gets, even if another browse has set
    // the shared value in the meantime.
    if (copies_) G1.W1_BRC = copies_->value();
    // A station of its own gives the new window separate file buffers, so the two can be used side
    // by side.
    ThreadPtr t = newThread();
    // The window may be gone by the time open returns or the list is refreshed; the guarded
    // pointer then gives null instead of a dangling address.
    QPointer<KitWindow> w = decl_.starts[static_cast<std::size_t>(i)].window(t);
    if (!w) return nullptr;
    const bool opened = w->open();
    // Done whether or not the window stayed open, since what it ran may already have changed
    // records or the count.
    refresh();
    // Back from it (and from what it opened, a printout's preview), the
    // cursor is on the list again, not on the button that started it.
    whenStationEnds(t, this, [this] {
        if (!isFinished()) focusWhenActive(list_);
    });
    return opened ? w.data() : nullptr;
}

// Closing a browse opened for selecting counts as no choice, so its opener can tell it from pick,
// which finishes with Completed.
std::optional<Response> BrowseWindow::closeRequested() {
    return selecting() ? Response::Cancelled : Response::Completed;
}

} // namespace tolvera::kit
