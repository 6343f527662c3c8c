#pragma once
// The rows of a list: one page of a file in a key order, read through the
// station's file instance and moved a record or a page at a time. Only the
// page is held, so memory does not grow with the file.
#include <QAbstractTableModel>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "base/pictures.h"
#include "dictionary/file.h"

namespace tolvera::kit {

class PagedModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString heading;
        int field;
        Picture picture;
        bool right = false; // numbers right-aligned
        // A cell that is not the record's own field (a parent's name).
        std::function<QString(const void* rec)> text = {};
    };

    // A stretch of the key order: the records whose first `components` key
    // components lie between those of `low` and `high`, both
    // included, and of them the ones `keep` takes. Only the stretch is read.
    struct Range {
        int components = 0;          // 0: the whole file
        std::vector<char> low, high; // records holding the bounds
        std::function<bool(const void* rec)> keep; // empty: every record
    };

    PagedModel(FileInstance& file, std::vector<Column> columns, QObject* parent = nullptr);

    // The stretch the list shows from its next fill on.
    void setRange(Range r) { range_ = std::move(r); }
    // Only the records whose key begins as the buffer's does now, in its
    // first `components` components (a company's records); 0: all.
    void setRange(int components);
    const Range& range() const { return range_; }

    FileInstance& file() const { return file_; }
    int key() const { return key_; }
    void setKey(int key) { key_ = key; }
    // Records of a page: the rows the list shows whole.
    int pageSize() const { return pageSize_; }
    void setPageSize(int n) { pageSize_ = n < 1 ? 1 : n; }
    // Whether the record after a page is held too, as one more row below
    // it, for a list whose last row is partly in sight. Takes effect with
    // the next page read.
    bool peek() const { return peek_; }
    void setPeek(bool on) { peek_ = on; }
    // The rows of the page, without the one after it.
    int pageRows() const { return static_cast<int>(rows_.size()); }

    // The first and the last page.
    void first();
    void last();
    // Moves the page by n records (negative: up); returns how many it moved.
    int scrollBy(int n);
    // The page from the first record at or after the buffer's values of the
    // key's first `components` components; the last page when there is none.
    // Returns the row of that record.
    int locate(int components);
    // The page holding the record `rowid`, which the buffer holds (or held,
    // when it was deleted: then the record after it, or the last one), with
    // up to `rowsAbove` records above it. Returns its row in the page.
    int showRecord(std::int64_t rowid, int rowsAbove);
    // Reads the record of a row into the buffer again, making it the
    // current record for a change or a delete.
    bool load(int row);
    // The page again from its first record (changes by other stations).
    void reload();

    bool atStart() const { return atStart_; }
    bool atEnd() const { return atEnd_; }
    std::int64_t rowId(int row) const { return rowAt(row).rowid; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    struct Row {
        Position pos;
        std::int64_t rowid;
        QStringList cells;
    };
    Row capture() const;
    // The file's next / previous record of the range; false past its end.
    bool step(bool forward);
    // Positions before the range's first record (or after its last).
    void rewind(bool fromEnd);
    // Where the buffer's record lies against a bound: <0 below, 0 in, >0 above.
    int against(const std::vector<char>& bound) const;
    const Row& rowAt(int row) const;
    // The row after the page, when it is held: the record the file reads
    // now, or none.
    std::optional<Row> afterRow(bool more) const;
    // Changes the row after the page of a page already shown.
    void setAfter(std::optional<Row> after);
    // Fills the page from a position: up to `above` records before it, then
    // forward; tops the page up from above when the end comes first.
    void fillAt(const Position& p, int above, bool includeAt);
    void probeEnds();
    void replace(std::deque<Row> rows, std::optional<Row> after = std::nullopt);

    FileInstance& file_;
    std::vector<Column> columns_;
    int key_ = 0;
    int pageSize_ = 20;
    Range range_;
    std::deque<Row> rows_;
    std::optional<Row> after_; // the record after the page, shown partly
    bool peek_ = false;
    bool atStart_ = true, atEnd_ = true;
};

} // namespace tolvera::kit
