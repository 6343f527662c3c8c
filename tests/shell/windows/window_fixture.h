#pragma once
// A frame in a fresh data folder, with scripted message boxes, for the
// window tests. Records are put in and read back through a station of the
// test's own, as another window would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/csv_format.h"
#include "dictionary/station.h"
#include "shell/windows/Main.h"
#include "shell/windows/form.h"
#include "shell/windows/kit.h"
#include "support/run_cli.h"
#include "support/scripted_sink.h"
#include "support/temp_dir.h"

namespace tolvera::test {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetMemoryTables();
        kit::setDataDir(dir.path());
        openFrame();
    }
    void TearDown() override {
        closeFrame();
        kit::setDataDir(".");
    }

    void openFrame() {
        frame = std::make_unique<kit::Main>();
        frame->resize(1100, 800);
        frame->open();
        QApplication::setActiveWindow(frame.get());
        frame->activateWindow();
        settle();
    }
    void closeFrame() {
        if (!frame) return;
        // What a form may still ask on the way out is answered by default.
        sink.sink.answers.clear();
        for (kit::KitWindow* w : kit::KitWindow::openWindows()) w->finish(Response::Cancelled);
        frame->close();
        settle();
        frame.reset();
        settle();
    }

    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // A station of the test's own, on the same data folder.
    Station& data() {
        if (!station) station = std::make_unique<Station>(dir.path());
        return *station;
    }

    // The window that has the keyboard focus in the frame.
    static QWidget* focused(QWidget* w) { return w->focusWidget(); }

    // Keys to the widget that has the focus inside `w`.
    static void key(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* f = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(f, static_cast<Qt::Key>(k), m);
        settle();
    }
    static void type(QWidget* w, const QString& text) {
        QWidget* f = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClicks(f, text);
        settle();
    }

    std::vector<std::string> titles() const { return sink.sink.titles(); }

    // Whether a window has ended. An ended window inside the frame is
    // deleted once the events settle, so this never touches it.
    static bool ended(const kit::KitWindow* w) {
        const auto open = kit::KitWindow::openWindows();
        return std::find(open.begin(), open.end(), w) == open.end();
    }

    // A window started on a station of its own with a request, as a test
    // or another window would start it; `got` receives its response.
    template <class W>
    static W* openOnNewStation(Request rq = Request::None, Response* got = nullptr) {
        auto t = kit::newThread();
        auto* w = new W(t);
        t->station->request = rq;
        w->open([got](Response r) {
            if (got) *got = r;
        });
        settle();
        return w;
    }
    static QString cell(kit::BrowseWindow* b, int row, int col) { return b->model()->index(row, col).data().toString(); }
    static QStringList column(kit::BrowseWindow* b, int col) {
        QStringList out;
        for (int r = 0; r < b->model()->rowCount(); ++r) out << cell(b, r, col);
        return out;
    }
    static QStringList headings(kit::BrowseWindow* b) {
        QStringList h;
        for (int c = 0; c < b->model()->columnCount(); ++c) h << b->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return h;
    }
    // The highlighted row's cell.
    static QString current(kit::BrowseWindow* b, int col) { return cell(b, b->list()->currentRowIndex(), col); }
    // The form or list a window has open on its station.
    template <class W = kit::FormWindow>
    static W* childOf(kit::KitWindow* w) { return dynamic_cast<W*>(w->activeChild()); }
    static QLineEdit* entryOf(kit::FormWindow* f, const std::string& field) { return qobject_cast<QLineEdit*>(f->control(field)); }
    // An entry's text as if typed (QTest types no letters beyond ASCII),
    // with the cursor in it; not yet accepted.
    static void fill(kit::FormWindow* f, const std::string& field, const QString& text) {
        QLineEdit* e = entryOf(f, field);
        e->setFocus();
        e->setText(text);
        e->setModified(true);
        settle();
    }

    // Records in a file of the data folder, read through the test's station.
    std::int64_t records(FileInstance& f) {
        f.open();
        std::int64_t n = f.records();
        f.close();
        return n;
    }

    // `tolvera-cli export LABEL` of the data folder: one map of field name
    // to value per record, in primary-key order.
    std::vector<std::map<std::string, std::string>> exported(const std::string& label) {
        CliRun r = runCli(dir.path(), "export " + label);
        EXPECT_EQ(r.code, 0) << r.err;
        std::vector<std::map<std::string, std::string>> rows;
        CsvReader in(r.out);
        std::vector<std::string> header, values;
        if (!in.next(header)) return rows;
        while (in.next(values)) {
            std::map<std::string, std::string> row;
            for (std::size_t i = 0; i < header.size() && i < values.size(); ++i) row[header[i]] = values[i];
            rows.push_back(std::move(row));
        }
        return rows;
    }

    TempDir dir;
    ScopedSink sink;
    std::unique_ptr<kit::Main> frame;
    std::unique_ptr<Station> station;
};

// Every window of type W now open.
template <class W>
std::vector<W*> windowsOf() {
    std::vector<W*> out;
    for (kit::KitWindow* w : kit::KitWindow::openWindows())
        if (auto* x = dynamic_cast<W*>(w)) out.push_back(x);
    return out;
}

} // namespace tolvera::test
