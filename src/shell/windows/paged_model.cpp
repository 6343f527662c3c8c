/*
 * Keeps one page of records as captured cell texts and moves that page over the file by saved
 * positions. Every fill goes through step(), which applies the range and its filter, and through
 * capture(), which copies the record the file stands on. All reading shares the instance's one
 * buffer and position, so a method restores a position before stepping and the buffer's earlier
 * contents are lost; load() brings a row's record back. The optional row after the page is counted
 * by rowCount() but is not part of rows_.
 */
#include "shell/windows/paged_model.h"

#include <cstring>

#include "base/text.h"
#include "dictionary/record_access.h"
#include "shell/windows/field_text.h"

namespace tolvera::kit {

PagedModel::PagedModel(FileInstance& file, std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), file_(file), columns_(std::move(columns)) {}

// Must be called while the file stands on the record wanted, since position, row id and cells are
// all taken from the file's present state.
PagedModel::Row PagedModel::capture() const {
    Row r{file_.savePosition(), file_.currentRow(), {}};
    const void* rec = file_.buffer();
    for (const Column& c : columns_)
        r.cells << (c.text ? c.text(rec) : cellText(rec, file_.layout().fields[static_cast<std::size_t>(c.field)], c.picture));
    return r;
}

// The first differing component decides. With one component and a bound of 7, a record keyed (7,
// 300) gives 0 and one keyed (8, 1) gives 1, whatever its second part.
int PagedModel::against(const std::vector<char>& bound) const {
    const Layout& l = file_.layout();
    const KeyDesc& k = l.keys[static_cast<std::size_t>(key_)];
    for (int i = 0; i < range_.components && i < static_cast<int>(k.components.size()); ++i) {
        const FieldDesc& f = l.fields[static_cast<std::size_t>(k.components[static_cast<std::size_t>(i)])];
        if (isText(f)) {
            // In the order of the key's index.
            if (int c = compareBosnian(getText(file_.buffer(), f), getText(bound.data(), f))) return c < 0 ? -1 : 1;
            continue;
        }
        const std::int64_t a = getInt(file_.buffer(), f), b = getInt(bound.data(), f);
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

void PagedModel::setRange(int components) {
    // Starting from an empty Range also drops a `keep` set earlier. Both bounds are the same copy
    // of the buffer, so only records with equal leading components lie inside, and later reads
    // cannot shift them.
    Range r;
    if (components > 0) {
        const char* b = static_cast<const char*>(file_.buffer());
        r.components = components;
        r.low.assign(b, b + file_.layout().structSize);
        r.high = r.low;
    }
    range_ = std::move(r);
}

// Leaving the range at the far side ends the walk; records short of the near side are skipped.
// `keep` is asked only about records inside the bounds. After false the file may stand on a record
// outside the range, so callers restore a position before they read on.
bool PagedModel::step(bool forward) {
    while (forward ? file_.next() : file_.previous()) {
        if (range_.components > 0) {
            if (forward ? against(range_.high) > 0 : against(range_.low) < 0) return false;
            if (forward ? against(range_.low) < 0 : against(range_.high) > 0) continue;
        }
        if (!range_.keep || range_.keep(file_.buffer())) return true;
    }
    return false;
}

void PagedModel::rewind(bool fromEnd) {
    if (range_.components == 0) {
        file_.set(key_);
        return;
    }
    const std::vector<char>& b = fromEnd ? range_.high : range_.low;
    // setFrom() starts at the values in the buffer, so the bound has to be copied there first. The
    // shorter of the two sizes is taken so that neither side is overrun.
    std::memcpy(file_.buffer(), b.data(), std::min(b.size(), file_.layout().structSize));
    file_.setFrom(key_, range_.components);
}

void PagedModel::replace(std::deque<Row> rows, std::optional<Row> after) {
    beginResetModel();
    rows_ = std::move(rows);
    after_ = std::move(after);
    endResetModel();
}

// Captures from the file, so it has to be called straight after the step that found the record.
std::optional<PagedModel::Row> PagedModel::afterRow(bool more) const {
    if (!more || !peek_) return std::nullopt;
    return capture();
}

void PagedModel::setAfter(std::optional<Row> after) {
    // The extra row's number is always the page's size. Views are told of a change, an insertion
    // or a removal as fits, because rowCount() changes with after_.
    const int at = static_cast<int>(rows_.size());
    if (after_ && after) {
        after_ = std::move(after);
        emit dataChanged(index(at, 0), index(at, columnCount() - 1));
    } else if (after) {
        beginInsertRows({}, at, at);
        after_ = std::move(after);
        endInsertRows();
    } else if (after_) {
        beginRemoveRows({}, at, at);
        after_.reset();
        endRemoveRows();
    }
}

void PagedModel::probeEnds() {
    if (rows_.empty()) {
        atStart_ = atEnd_ = true;
        setAfter(std::nullopt);
        return;
    }
    file_.restorePosition(rows_.front().pos);
    atStart_ = !step(false);
    file_.restorePosition(rows_.back().pos);
    // next() reads the last row itself, then the one after it.
    bool more = step(true);
    // If the first step already gives another row id, that record is the one after the page, and a
    // second step would pass over it.
    if (more && file_.currentRow() == rows_.back().rowid) more = step(true);
    atEnd_ = !more;
    setAfter(afterRow(more));
}

void PagedModel::first() {
    std::deque<Row> rows;
    rewind(false);
    while (static_cast<int>(rows.size()) < pageSize_ && step(true)) rows.push_back(capture());
    atStart_ = true;
    // A short page means step() has already failed, so there is nothing more to try.
    const bool more = static_cast<int>(rows.size()) == pageSize_ && step(true);
    atEnd_ = !more;
    replace(std::move(rows), afterRow(more));
}

void PagedModel::last() {
    std::deque<Row> rows;
    rewind(true);
    while (static_cast<int>(rows.size()) < pageSize_ && step(false)) rows.push_front(capture());
    atEnd_ = true;
    // A short page has run into the start; a full one needs one more step back to tell.
    atStart_ = static_cast<int>(rows.size()) < pageSize_ || !step(false);
    replace(std::move(rows));
}

int PagedModel::scrollBy(int n) {
    if (rows_.empty() || n == 0) return 0;
    int moved = 0;
    beginResetModel();
    if (n > 0) {
        file_.restorePosition(rows_.back().pos);
        bool ok = step(true);
        if (ok && file_.currentRow() == rows_.back().rowid) ok = step(true);
        while (ok && moved < n) {
            rows_.push_back(capture());
            if (static_cast<int>(rows_.size()) > pageSize_) rows_.pop_front();
            ++moved;
            // Stepping only while more rows are wanted leaves the file on the page's last row for
            // the probe below. Asked for 5 with 2 records left, the loop ends with moved at 2, and
            // since that is not 5 the end is reached.
            if (moved < n) ok = step(true);
        }
        // The record after the page tells whether the end is reached.
        const bool more = moved == n && step(true);
        atEnd_ = !more;
        after_ = afterRow(more);
        if (moved > 0) atStart_ = false;
    } else {
        file_.restorePosition(rows_.front().pos);
        bool ok = step(false);
        std::optional<Row> dropped; // the last one dropped is the one after the page
        while (ok && moved < -n) {
            rows_.push_front(capture());
            if (static_cast<int>(rows_.size()) > pageSize_) {
                // With rows 21 to 40 on a page of 20, moving up 3 drops 40, 39 and 38; the page is
                // then 18 to 37 and 38 is the row after it.
                dropped = std::move(rows_.back());
                rows_.pop_back();
            }
            ++moved;
            if (moved < -n) ok = step(false);
        }
        if (moved < -n) atStart_ = true;
        if (dropped) {
            atEnd_ = false;
            after_ = peek_ ? std::move(dropped) : std::nullopt;
        }
    }
    endResetModel();
    // A full move does not show whether the start was reached exactly, so the ends are probed.
    // This waits for the reset to finish, as setAfter() may send row signals of its own.
    if (n < 0 && moved > 0 && !atStart_) probeEnds();
    return moved;
}

void PagedModel::fillAt(const Position& p, int above, bool includeAt) {
    std::deque<Row> rows;
    file_.restorePosition(p);
    for (int i = 0; i < above && step(false); ++i) rows.push_front(capture());
    const int aboveGot = static_cast<int>(rows.size());
    // Walking up has moved the file, so the position is restored before reading down.
    file_.restorePosition(p);
    bool ok = step(true);
    if (ok && !includeAt) ok = step(true);
    while (ok && static_cast<int>(rows.size()) < pageSize_) {
        rows.push_back(capture());
        if (static_cast<int>(rows.size()) < pageSize_) ok = step(true);
    }
    // Near the end: fill the page from above.
    if (static_cast<int>(rows.size()) < pageSize_ && aboveGot == above && !rows.empty()) {
        // Reached only if all the rows asked for above were found; otherwise the start is already
        // on the page. With a page of 20, 5 rows above and 8 from the position on, 13 rows are
        // held and up to 7 more are fetched from above.
        file_.restorePosition(rows.front().pos);
        while (static_cast<int>(rows.size()) < pageSize_ && step(false)) rows.push_front(capture());
    }
    replace(std::move(rows));
    probeEnds();
}

int PagedModel::locate(int components) {
    file_.setFrom(key_, components);
    if (!step(true)) {
        last();
        return rows_.empty() ? -1 : static_cast<int>(rows_.size()) - 1;
    }
    Position p = file_.savePosition();
    // Kept because fillAt() reads other records into the buffer.
    const std::int64_t id = file_.currentRow();
    fillAt(p, 0, true);
    // Near the end the page is filled from above: find the record in it.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].rowid == id) return static_cast<int>(i);
    return rows_.empty() ? -1 : 0;
}

int PagedModel::showRecord(std::int64_t rowid, int rowsAbove) {
    // The key values of the record, to tell where its equals end.
    const Layout& l = file_.layout();
    const KeyDesc& k = l.keys[static_cast<std::size_t>(key_)];
    // Stepping overwrites the buffer, so the wanted key values are copied out for sameKey().
    std::vector<char> saved(static_cast<const char*>(file_.buffer()),
                            static_cast<const char*>(file_.buffer()) + l.structSize);
    auto sameKey = [&] {
        for (int c : k.components) {
            const FieldDesc& f = l.fields[static_cast<std::size_t>(c)];
            if (isText(f) ? getText(saved.data(), f) != getText(file_.buffer(), f) : getInt(saved.data(), f) != getInt(file_.buffer(), f))
                return false;
        }
        return true;
    };
    file_.setFrom(key_);
    if (!step(true)) {
        last();
        return rows_.empty() ? -1 : static_cast<int>(rows_.size()) - 1;
    }
    // A deleted record is gone: the first record at or after its key
    // stands in for it. Records of equal key come in insertion order: walk
    // them to the row.
    Position at = file_.savePosition();
    // Remembers the first record at or after the key. It stays the target when the walk through
    // the equal keys does not meet rowid.
    std::int64_t atRow = file_.currentRow();
    bool found = file_.currentRow() == rowid;
    while (!found && sameKey()) {
        if (!step(true)) break;
        if (file_.currentRow() == rowid) found = true;
        else if (!sameKey()) break;
    }
    if (found) at = file_.savePosition();
    // At most pageSize_ - 1 rows go above, which leaves room for the record itself: on a page of
    // 20, a wish for 25 becomes 19.
    rowsAbove = std::max(0, std::min(rowsAbove, pageSize_ - 1));
    fillAt(at, rowsAbove, true);
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].rowid == (found ? rowid : atRow)) return static_cast<int>(i);
    return rows_.empty() ? -1 : 0;
}

const PagedModel::Row& PagedModel::rowAt(int row) const {
    // The index one past the page means the extra row. Callers must pass a row below rowCount(),
    // as nothing is checked here.
    return row == static_cast<int>(rows_.size()) && after_ ? *after_ : rows_[static_cast<std::size_t>(row)];
}

bool PagedModel::load(int row) {
    if (row < 0 || row >= rowCount()) return false;
    const Row& r = rowAt(row);
    file_.restorePosition(r.pos);
    // Reads past step(), so the range plays no part. If the record has gone, next() gives another
    // one or none, and the row id check makes the result false.
    return file_.next() && file_.currentRow() == r.rowid;
}

void PagedModel::reload() {
    if (rows_.empty()) {
        first();
        return;
    }
    Position p = rows_.front().pos;
    fillAt(p, 0, true);
    // The range moved past the page (another period): its start instead.
    if (rows_.empty()) first();
}

int PagedModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size()) + (after_ ? 1 : 0);
}

int PagedModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// Answers from the captured texts alone, so painting a view never moves the file or touches its
// buffer.
QVariant PagedModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Column& c = columns_[static_cast<std::size_t>(index.column())];
    if (role == Qt::DisplayRole) return rowAt(index.row()).cells.value(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment((c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    return {};
}

QVariant PagedModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section < static_cast<int>(columns_.size()))
        return columns_[static_cast<std::size_t>(section)].heading;
    return {};
}

} // namespace tolvera::kit
