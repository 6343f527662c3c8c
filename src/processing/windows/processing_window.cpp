/*
 * Adds to a browse what the book processing lists share: a line with the company and period on the
 * tab, the totals below the list, and "Zatvori" as the last button. The constructor lays these
 * out, and refilled() fills the company line from the shared selection whenever the list is
 * refilled. Derived windows compute the amounts and hand them to showTotals(). lines_ and totals_
 * run in parallel, so position alone ties an amount to its label and picture.
 */
#include "processing/windows/processing_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dictionary/record_access.h"
#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "base/text.h"

namespace tolvera {

using namespace kit;

namespace {

BrowseDecl withButtons(BrowseDecl b, WindowFactory entry) {
    // No form and no select or close of the kit's: "Zatvori" comes after
    // the start buttons, as the window has it.
    b.buttons = {.insert = {}, .change = {}, .remove = {}, .select = {}, .close = {}};
    b.form = nullptr;
    // Appended after the starts already declared: with "Štampa" at 0, "Unos" becomes 1, as
    // printButton() and entryButton() expect.
    b.starts.push_back({"Unos", std::move(entry)});
    return b;
}

QLabel* display(QWidget* parent, int chars) {
    auto* d = new QLabel(parent);
    d->setFrameShape(QFrame::StyledPanel);
    d->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for the given number of zeros in the label's font plus 10 pixels, so 17
    // characters reserve 17 digit widths.
    d->setMinimumWidth(d->fontMetrics().horizontalAdvance(QString(chars, QChar('0'))) + 10);
    return d;
}

} // namespace

// The browse, entry and totals parts are moved out of `decl` here; tabText is left in place for
// the body to read.
ProcessingWindow::ProcessingWindow(ThreadPtr thread, ProcessingDecl decl)
    : BrowseWindow(std::move(thread), withButtons(std::move(decl.browse), std::move(decl.entry))), lines_(std::move(decl.totals)) {
    // The tab shows the company and the period, display only.
    QWidget* page = tabs()->widget(0);
    auto* head = new QHBoxLayout;
    if (!decl.tabText.empty()) head->addWidget(new QLabel(qs(decl.tabText), page));
    code_ = display(page, 2);
    name_ = new QLabel(page);
    name_->setMinimumWidth(name_->fontMetrics().averageCharWidth() * 25);
    period_ = new QLabel(page);
    head->addWidget(code_);
    head->addWidget(name_);
    head->addWidget(period_);
    head->addStretch();
    // Index 0 puts the company line above what the browse has already laid out on the page.
    if (auto* box = qobject_cast<QBoxLayout*>(page->layout())) box->insertLayout(0, head);
    else {
        auto* l = new QVBoxLayout(page);
        l->addLayout(head);
    }

    // The totals under the list, two to a row.
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Picture pic = Picture::parse(lines_[i].picture);
        QLabel* d = display(panel, pic.width());
        // Each total takes two grid columns, label and display. Number 3 goes to row 1, with its
        // label in column 2 and its display in column 3.
        const int row = static_cast<int>(i / 2), col = static_cast<int>(i % 2) * 2;
        grid->addWidget(new QLabel(qs(lines_[i].label), panel), row, col);
        grid->addWidget(d, row, col + 1);
        totals_.push_back(d);
    }
    // Goes in just before the layout's last item, which thereby stays at the bottom of the window.
    if (auto* top = qobject_cast<QVBoxLayout*>(layout())) top->insertWidget(top->count() - 1, panel);
    showTotals(std::vector<Decimal>(lines_.size()));

    zatvori_ = makeButton("Zatvori", this);
    zatvori_->setToolTip("Close Window");
    buttonRow()->addWidget(zatvori_);
    connect(zatvori_, &QPushButton::clicked, this, [this] { frameWidget()->close(); });
}

void ProcessingWindow::showTotals(const std::vector<Decimal>& values) {
    // Stops at the shorter of the two lists: surplus values are ignored, and displays without a
    // value keep their old text.
    for (std::size_t i = 0; i < totals_.size() && i < values.size(); ++i)
        totals_[i]->setText(qs(Picture::parse(lines_[i].picture).format(values[i])));
}

std::vector<FileInstance*> ProcessingWindow::windowFiles() {
    // Extends the browse's own files with PPO, which refilled() needs for the company name.
    std::vector<FileInstance*> files = BrowseWindow::windowFiles();
    files.push_back(&st().PPO);
    return files;
}

void ProcessingWindow::refilled() {
    const Period p = Period::fromSelection();
    code_->setText(QString::number(p.company));
    // Cleared first, so a company that isn't found shows an empty name and not the previous one.
    name_->clear();
    st().PPO.clear();
    st().PPO.U1_PRE = p.company;
    // Cut to 25 characters before the conversion, so no multi-byte UTF-8 letter can be split.
    if (st().PPO.fetch(PPODAC::KeyU1_PRE)) name_->setText(qs(toUtf8(st().PPO.U1_NPR.first(25))));
    const Picture date = Picture::parse("d6.");
    period_->setText(qs("Period od: " + date.format(p.from) + "  do: " + date.format(p.to)));
}

} // namespace tolvera
