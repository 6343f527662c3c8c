#include "shell/windows/paged_model.h"

#include <cstring>

#include "dictionary/record_access.h"
#include "shell/windows/field_text.h"

namespace tolvera::kit {

PagedModel::PagedModel(FileInstance& file, std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), file_(file), columns_(std::move(columns)) {}

void PagedModel::setRange(int components) {
    rangeComponents_ = components;
    const char* b = static_cast<const char*>(file_.buffer());
    range_.assign(b, b + file_.layout().structSize);
}

bool PagedModel::inRange() const {
    if (rangeComponents_ <= 0) return true;
    const Layout& l = file_.layout();
    const KeyDesc& k = l.keys[static_cast<std::size_t>(key_)];
    for (int i = 0; i < rangeComponents_ && i < static_cast<int>(k.components.size()); ++i) {
        const FieldDesc& f = l.fields[static_cast<std::size_t>(k.components[static_cast<std::size_t>(i)])];
        if (isText(f) ? getText(range_.data(), f) != getText(file_.buffer(), f) : getInt(range_.data(), f) != getInt(file_.buffer(), f))
            return false;
    }
    return true;
}

void PagedModel::start() {
    if (rangeComponents_ <= 0) {
        file_.set(key_);
        return;
    }
    std::memcpy(file_.buffer(), range_.data(), range_.size());
    file_.setFrom(key_, rangeComponents_);
}

// A record past the range's end is as the end of the file.
bool PagedModel::next() { return file_.next() && inRange(); }
bool PagedModel::previous() { return file_.previous() && inRange(); }

PagedModel::Row PagedModel::capture() const {
    Row r{file_.savePosition(), file_.currentRow(), {}};
    const void* rec = file_.buffer();
    for (const Column& c : columns_)
        r.cells << cellText(rec, file_.layout().fields[static_cast<std::size_t>(c.field)], c.picture);
    return r;
}

void PagedModel::replace(std::deque<Row> rows, std::optional<Row> after) {
    beginResetModel();
    rows_ = std::move(rows);
    after_ = std::move(after);
    endResetModel();
}

std::optional<PagedModel::Row> PagedModel::afterRow(bool more) const {
    if (!more || !peek_) return std::nullopt;
    return capture();
}

void PagedModel::setAfter(std::optional<Row> after) {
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
    atStart_ = !previous();
    file_.restorePosition(rows_.back().pos);
    // next() reads the last row itself, then the one after it.
    bool more = next();
    if (more && file_.currentRow() == rows_.back().rowid) more = next();
    atEnd_ = !more;
    setAfter(afterRow(more));
}

void PagedModel::first() {
    std::deque<Row> rows;
    start();
    while (static_cast<int>(rows.size()) < pageSize_ && next()) rows.push_back(capture());
    atStart_ = true;
    const bool more = static_cast<int>(rows.size()) == pageSize_ && next();
    atEnd_ = !more;
    replace(std::move(rows), afterRow(more));
}

void PagedModel::last() {
    std::deque<Row> rows;
    start();
    while (static_cast<int>(rows.size()) < pageSize_ && previous()) rows.push_front(capture());
    atEnd_ = true;
    atStart_ = static_cast<int>(rows.size()) < pageSize_ || !previous();
    replace(std::move(rows));
}

int PagedModel::scrollBy(int n) {
    if (rows_.empty() || n == 0) return 0;
    int moved = 0;
    beginResetModel();
    if (n > 0) {
        file_.restorePosition(rows_.back().pos);
        bool ok = next();
        if (ok && file_.currentRow() == rows_.back().rowid) ok = next();
        while (ok && moved < n) {
            rows_.push_back(capture());
            if (static_cast<int>(rows_.size()) > pageSize_) rows_.pop_front();
            ++moved;
            if (moved < n) ok = next();
        }
        // The record after the page tells whether the end is reached.
        const bool more = moved == n && next();
        atEnd_ = !more;
        after_ = afterRow(more);
        if (moved > 0) atStart_ = false;
    } else {
        file_.restorePosition(rows_.front().pos);
        bool ok = previous();
        std::optional<Row> dropped; // the last one dropped is the one after the page
        while (ok && moved < -n) {
            rows_.push_front(capture());
            if (static_cast<int>(rows_.size()) > pageSize_) {
                dropped = std::move(rows_.back());
                rows_.pop_back();
            }
            ++moved;
            if (moved < -n) ok = previous();
        }
        if (moved < -n) atStart_ = true;
        if (dropped) {
            atEnd_ = false;
            after_ = peek_ ? std::move(dropped) : std::nullopt;
        }
    }
    endResetModel();
    if (n < 0 && moved > 0 && !atStart_) probeEnds();
    return moved;
}

void PagedModel::fillAt(const Position& p, int above, bool includeAt) {
    std::deque<Row> rows;
    file_.restorePosition(p);
    for (int i = 0; i < above && previous(); ++i) rows.push_front(capture());
    const int aboveGot = static_cast<int>(rows.size());
    file_.restorePosition(p);
    bool ok = next();
    if (ok && !includeAt) ok = next();
    while (ok && static_cast<int>(rows.size()) < pageSize_) {
        rows.push_back(capture());
        if (static_cast<int>(rows.size()) < pageSize_) ok = next();
    }
    // Near the end: fill the page from above.
    if (static_cast<int>(rows.size()) < pageSize_ && aboveGot == above && !rows.empty()) {
        file_.restorePosition(rows.front().pos);
        while (static_cast<int>(rows.size()) < pageSize_ && previous()) rows.push_front(capture());
    }
    replace(std::move(rows));
    probeEnds();
}

int PagedModel::locate(int components) {
    file_.setFrom(key_, components);
    if (!next()) {
        last();
        return rows_.empty() ? -1 : static_cast<int>(rows_.size()) - 1;
    }
    Position p = file_.savePosition();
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
    if (!next()) {
        last();
        return rows_.empty() ? -1 : static_cast<int>(rows_.size()) - 1;
    }
    // A deleted record is gone: the first record at or after its key
    // stands in for it. Records of equal key come in insertion order: walk
    // them to the row.
    Position at = file_.savePosition();
    std::int64_t atRow = file_.currentRow();
    bool found = file_.currentRow() == rowid;
    while (!found && sameKey()) {
        if (!next()) break;
        if (file_.currentRow() == rowid) found = true;
        else if (!sameKey()) break;
    }
    if (found) at = file_.savePosition();
    rowsAbove = std::max(0, std::min(rowsAbove, pageSize_ - 1));
    fillAt(at, rowsAbove, true);
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].rowid == (found ? rowid : atRow)) return static_cast<int>(i);
    return rows_.empty() ? -1 : 0;
}

const PagedModel::Row& PagedModel::rowAt(int row) const {
    return row == static_cast<int>(rows_.size()) && after_ ? *after_ : rows_[static_cast<std::size_t>(row)];
}

bool PagedModel::load(int row) {
    if (row < 0 || row >= rowCount()) return false;
    const Row& r = rowAt(row);
    file_.restorePosition(r.pos);
    return next() && file_.currentRow() == r.rowid;
}

void PagedModel::reload() {
    if (rows_.empty()) {
        first();
        return;
    }
    Position p = rows_.front().pos;
    fillAt(p, 0, true);
}

int PagedModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size()) + (after_ ? 1 : 0);
}

int PagedModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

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
