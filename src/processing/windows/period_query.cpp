/*
 * Takes the company, period, page number and ordinal from the user and passes them on through the
 * shared G1 variables, not as arguments. The constructor fills the entries from G1, and a button
 * click leads to run(). There takeEntries() must succeed before the list window is created,
 * because the processing lists read their company and period from the shared selection. When the
 * list closes, the query either finishes or puts the focus back on the button used.
 */
#include "processing/windows/period_query.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "shell/windows/code_lookup.h"
#include "shell/windows/value_entry.h"

namespace tolvera {

using namespace kit;

PeriodQuery::PeriodQuery(std::string procedure, ThreadPtr thread, const std::string& title,
                         const std::vector<std::string>& instructions, std::vector<QueryButton> buttons)
    : PlainWindow(std::move(procedure), std::move(thread), title), decl_(std::move(buttons)) {
    auto* tabs = new QTabWidget(this);
    // Keeps the tab bar out of the keyboard order, so the cursor moves among the entries and
    // buttons.
    tabs->setFocusPolicy(Qt::NoFocus);
    auto* page = new QWidget;
    tabs->addTab(page, qs("Podaci"));
    body()->addWidget(tabs);
    auto* grid = new QGridLayout(page);

    company_ = std::make_unique<ValueEntry>(page, "n_2", "&Preduzeće:");
    QPushButton* dots = lookupButton(page);
    name_ = displayBox(page, 25);
    grid->addWidget(promptFor("&Preduzeće:", company_->widget(), page), 0, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(company_->widget());
    row->addWidget(dots);
    row->addWidget(name_, 1);
    grid->addLayout(row, 0, 1);

    auto* period = new QGroupBox(qs("Datum"), page);
    auto* pl = new QHBoxLayout(period);
    from_ = std::make_unique<ValueEntry>(period, "d6.", "od:");
    to_ = std::make_unique<ValueEntry>(period, "d6.", "od:");
    pl->addWidget(promptFor("od:", from_->widget(), period));
    pl->addWidget(from_->widget());
    pl->addWidget(promptFor("od:", to_->widget(), period));
    pl->addWidget(to_->widget());
    pl->addStretch();
    grid->addWidget(period, 1, 0, 1, 2);

    page_ = std::make_unique<ValueEntry>(page, "n_6", "Broj stranice:");
    ordinal_ = std::make_unique<ValueEntry>(page, "n_8", "Redni broj:");
    grid->addWidget(promptFor("Broj stranice:", page_->widget(), page), 2, 0);
    grid->addWidget(page_->widget(), 2, 1);
    grid->addWidget(promptFor("Redni broj:", ordinal_->widget(), page), 3, 0);
    grid->addWidget(ordinal_->widget(), 3, 1);

    QStringList lines;
    for (const std::string& l : instructions) lines << qs(l);
    instructions_ = new QLabel(lines.join('\n'), page);
    instructions_->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(instructions_, 4, 0, 1, 2);

    // The index is captured by value and serves both decl_ and buttons_, which are filled in step.
    // "Izlaz" is added after the loop and has no place in either.
    for (std::size_t i = 0; i < decl_.size(); ++i) {
        QPushButton* b = addButton(decl_[i].caption);
        buttons_.push_back(b);
        connect(b, &QPushButton::clicked, this, [this, i] { run(static_cast<int>(i)); });
    }
    izlaz_ = addButton("&Izlaz");
    connect(izlaz_, &QPushButton::clicked, this, [this] { finish(Response::Cancelled); });

    lookup_ = new CodeLookup(this, company_->widget(), dots, name_, "n_2",
                             {.file = "PPODAC", .key = "KeyU1_PRE", .nameField = "U1_NPR", .namePicture = "s25",
                              .list = "BrowsePPODAC"});

    // The last choice made anywhere in the program.
    company_->setNumber(G1.W1_PRE.load());
    from_->setDate(G1.W1_DATOD.load());
    to_->setDate(G1.W1_DATDO.load());
    page_->setNumber(G1.W1_BRSTR.load());
    ordinal_->setNumber(G1.W1_ODBRI.load());
}

// Defined here because the header merely forward-declares ValueEntry, and unique_ptr needs the
// complete type to delete it.
PeriodQuery::~PeriodQuery() = default;

std::vector<FileInstance*> PeriodQuery::windowFiles() { return {&st().PPO, &st().RPO}; }

void PeriodQuery::afterOpen() {
    // The constructor may have restored a company code from G1; looking it up brings its name onto
    // the window. Zero stands for no company and is skipped.
    if (lookup_->code() != 0) lookup_->find();
    company_->widget()->setFocus();
}

// Reads the five entries into locals before storing anything, so a refused entry leaves the shared
// selection as it was. A company code of 0 passes without a lookup; another code must be found, or
// the company list opens and the answer is false. On false the caller must not open a processing
// list.
bool PeriodQuery::takeEntries() {
    const auto pre = company_->number();
    if (!pre) return false;
    const auto od = from_->date();
    if (!od) return false;
    const auto dd = to_->date();
    if (!dd) return false;
    const auto brstr = page_->number();
    if (!brstr) return false;
    const auto odbri = ordinal_->number();
    if (!odbri) return false;
    // A code typed and not yet looked up (a button by its shortcut).
    if (*pre != 0 && !lookup_->find()) {
        lookup_->openList();
        return false;
    }
    // The entry pictures hold at most eight digits, and 99999999 fits in 32 bits.
    G1.W1_PRE = static_cast<std::int32_t>(*pre);
    G1.W1_DATOD = *od;
    G1.W1_DATDO = *dd;
    G1.W1_BRSTR = static_cast<std::int32_t>(*brstr);
    G1.W1_ODBRI = static_cast<std::int32_t>(*odbri);
    return true;
}

void PeriodQuery::run(int i) {
    // takeEntries() stands last because it changes G1 and may open the company list. A click while
    // a child window is open, or an index out of range, must end before that.
    if (activeChild() || i < 0 || i >= static_cast<int>(decl_.size()) || !takeEntries()) return;
    // By now the selection has been stored, and it stays so even if no window comes back.
    KitWindow* w = decl_[static_cast<std::size_t>(i)].window(thread());
    if (!w) return;
    // Copied out for the callback, which runs later, when the list closes. The QPointer turns null
    // if the button is deleted in the meantime.
    const bool stays = decl_[static_cast<std::size_t>(i)].staysOpen;
    QPointer<QPushButton> b = buttons_[static_cast<std::size_t>(i)];
    call(w, Request::None, [this, stays, b](Response) {
        // The query may have been finished while the list was open; it must not finish a second
        // time.
        if (isFinished()) return;
        if (!stays) {
            finish(Response::Completed);
            return;
        }
        if (b) b->setFocus();
    });
}

} // namespace tolvera
