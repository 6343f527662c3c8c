#pragma once
// What the book processing lists share: a read-only browse of one company's
// records of the period (a stretch of the book's date key), the company and
// the period on its tab, the totals under the list, and the buttons that
// start the book's printout and its entry window.
#include <QString>

#include <string>
#include <vector>

#include "processing/period.h"
#include "shell/windows/browse.h"

class QLabel;
class QPushButton;

namespace tolvera {

struct TotalLine {
    std::string label;   // "Iznos fakture sa porezom:"
    std::string picture; // "n-17`2"
};

struct ProcessingDecl {
    kit::BrowseDecl browse;        // columns, tab with its range, starts "Štampa", "Unos"
    std::string tabText;           // shown on the tab above the company ("Svi podaci")
    std::vector<TotalLine> totals; // in two columns, left then right per row
    kit::WindowFactory entry;      // the rapid-entry window "Unos" starts
};

class ProcessingWindow : public kit::BrowseWindow {
    Q_OBJECT
public:
    ProcessingWindow(kit::ThreadPtr thread, ProcessingDecl decl);

    // A total's display, in the order declared.
    QLabel* total(int i) const { return totals_[static_cast<std::size_t>(i)]; }
    int totalCount() const { return static_cast<int>(totals_.size()); }
    QLabel* companyCode() const { return code_; }
    QLabel* companyName() const { return name_; }
    QLabel* periodShown() const { return period_; }
    QPushButton* zatvori() const { return zatvori_; }
    QPushButton* printButton() const { return startButton(0); }
    QPushButton* entryButton() const { return startButton(1); }

protected:
    // Shows the totals in their pictures; `values` in declared order.
    void showTotals(const std::vector<Decimal>& values);
    void refilled() override;
    std::vector<FileInstance*> windowFiles() override;

private:
    std::vector<TotalLine> lines_;
    std::vector<QLabel*> totals_;
    QLabel *code_, *name_, *period_;
    QPushButton* zatvori_;
};

// The tab's stretch of a date key (company, date, ordinal): the company and
// the period of the shared selection, read at every refill; `keep` filters
// further.
template <class R>
kit::BrowseRange periodRange(std::int32_t R::*company, Date R::*date, std::function<bool(const R&)> keep = {}) {
    kit::BrowseRange r{.components = 2, .bounds = [company, date](Station&, void* low, void* high) {
                           const Period p = Period::fromSelection();
                           auto* lo = static_cast<R*>(low);
                           auto* hi = static_cast<R*>(high);
                           lo->*company = hi->*company = p.company;
                           lo->*date = p.from;
                           hi->*date = p.to;
                           return true;
                       }};
    if (keep) r.keep = [keep](const void* rec) { return keep(*static_cast<const R*>(rec)); };
    return r;
}

} // namespace tolvera
