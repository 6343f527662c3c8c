#pragma once
// The frame with every register window known by name, and the ways the
// register tests open, read and fill browses and forms.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <map>
#include <string>
#include <vector>

#include "dictionary/csv_format.h"

#include "masterdata/windows/procedures.h"
#include "shell/windows/browse.h"
#include "shell/windows/form.h"
#include "shell/windows/window_fixture.h"
#include "support/run_cli.h"
#include "vat/windows/procedures.h"

namespace tolvera::test {

class RegisterTest : public WindowTest {
protected:
    void SetUp() override {
        registerMasterdataWindows();
        registerVatWindows();
        WindowTest::SetUp();
    }

    // A window on a station of its own, opened with a request, as the menu
    // (none) or a test standing in for a caller (select) opens it.
    template <class W>
    W* openOwn(Request rq = Request::None, Response* got = nullptr) {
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
    static QString highlightedCell(kit::BrowseWindow* b, int col) { return cell(b, b->list()->currentRowIndex(), col); }
    // The form or selection list a window has open.
    template <class W = kit::FormWindow>
    static W* childOf(kit::KitWindow* w) {
        return dynamic_cast<W*>(w->activeChild());
    }
    // The form a browse runs for `rq` on its highlighted record.
    static kit::FormWindow* runForm(kit::BrowseWindow* b, Request rq) {
        b->runForm(rq);
        settle();
        return childOf(b);
    }
    static QLineEdit* entry(kit::FormWindow* f, const char* field) { return qobject_cast<QLineEdit*>(f->control(field)); }
    // Text put into an entry as if typed (QTest types no letters beyond ASCII).
    static void fill(kit::FormWindow* f, const char* field, const QString& text) {
        QLineEdit* e = entry(f, field);
        e->setFocus();
        e->setText(text);
        e->setModified(true);
        settle();
    }
    // Types into an entry and accepts it with Enter, as a user does.
    static void typeAndAccept(kit::FormWindow* f, const char* field, const QString& text) {
        QLineEdit* e = entry(f, field);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        settle();
    }
    // What `tolvera-cli export LABEL` prints for the data folder: a map of
    // field to value per record, in key order.
    std::vector<std::map<std::string, std::string>> exported(const std::string& label) {
        CliRun r = runCli(dir.path(), "export " + label);
        EXPECT_EQ(r.code, 0) << r.err;
        CsvReader in(r.out);
        std::vector<std::string> header, fields;
        std::vector<std::map<std::string, std::string>> rows;
        if (!in.next(header)) return rows;
        while (in.next(fields)) {
            std::map<std::string, std::string> row;
            for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) row[header[i]] = fields[i];
            rows.push_back(std::move(row));
        }
        return rows;
    }
    // The prompts of a form's tab, in tab order of their controls.
    static QStringList prompts(kit::FormWindow* f, int tab) {
        QStringList out;
        for (QLabel* l : f->tabs()->widget(tab)->findChildren<QLabel*>())
            if (l->buddy()) out << l->text();
        return out;
    }
};

} // namespace tolvera::test
