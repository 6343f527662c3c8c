/*
 * Collects company, tax office, period and two dates, then computes the VAT return on a worker
 * thread. The worker reports through the atomics count_, cancel_ and done_, which a timer on the
 * user-interface thread polls, so the worker itself touches no widget. When done_ is seen, the
 * thread is joined before the outcome is handled: a new or already existing return leads to the
 * browse, and a refusal keeps the window open. The next run can start only after that join,
 * because running() goes by whether the thread is joinable.
 */
#include "vat/windows/Pdvprijava.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "dictionary/error_manager.h"
#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "shell/windows/code_lookup.h"
#include "shell/windows/value_entry.h"
#include "vat/vat_replace_question.h"
#include "vat/windows/BrowsePDVPRV.h"

namespace tolvera {

using namespace kit;

Pdvprijava::Pdvprijava(ThreadPtr thread) : PlainWindow("Pdvprijava", std::move(thread), "Window") {
    fields_ = new QWidget(this);
    auto* grid = new QGridLayout(fields_);
    body()->addWidget(fields_);

    company_ = std::make_unique<ValueEntry>(fields_, "n_2", "&Preduzeća:", "Šifra preduzeća");
    QPushButton* companyDots = lookupButton(fields_);
    companyName_ = displayBox(fields_, 35);
    grid->addWidget(promptFor("&Preduzeća:", company_->widget(), fields_), 0, 0);
    grid->addWidget(company_->widget(), 0, 1);
    grid->addWidget(companyDots, 0, 2);
    grid->addWidget(companyName_, 0, 3);

    office_ = std::make_unique<ValueEntry>(fields_, "n_6", "Regionalni porezni ured");
    QPushButton* officeDots = lookupButton(fields_);
    officePlace_ = displayBox(fields_, 30);
    grid->addWidget(promptFor("Regionalni porezni ured", office_->widget(), fields_), 1, 0);
    grid->addWidget(office_->widget(), 1, 1);
    grid->addWidget(officeDots, 1, 2);
    grid->addWidget(officePlace_, 1, 3);

    auto* period = new QGroupBox(qs("Datum"), fields_);
    auto* pl = new QHBoxLayout(period);
    from_ = std::make_unique<ValueEntry>(period, "d6.", "od:", "Datum prijema fakture");
    to_ = std::make_unique<ValueEntry>(period, "d6.", "do:", "Datum prijema fakture");
    pl->addWidget(promptFor("od:", from_->widget(), period));
    pl->addWidget(from_->widget());
    pl->addWidget(promptFor("do:", to_->widget(), period));
    pl->addWidget(to_->widget());
    pl->addStretch();
    grid->addWidget(period, 2, 0, 1, 4);

    deliver_ = std::make_unique<ValueEntry>(fields_, "d6.", "Dostaviti do (datum):");
    handed_ = std::make_unique<ValueEntry>(fields_, "d6.", "Datum predaje PDV prijave:");
    grid->addWidget(promptFor("Dostaviti do (datum):", deliver_->widget(), fields_), 3, 0);
    grid->addWidget(deliver_->widget(), 3, 1, 1, 2);
    grid->addWidget(promptFor("Datum predaje PDV prijave:", handed_->widget(), fields_), 4, 0);
    grid->addWidget(handed_->widget(), 4, 1, 1, 2);
    grid->setColumnStretch(3, 1);

    dalje_ = addButton("&Dalje");
    dalje_->setToolTip("Accept operation");
    izlaz_ = addButton("&Izlaz");
    izlaz_->setToolTip("Cancel Operation");
    counter_ = displayBox(this, 8);
    counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    counter_->setMaximumWidth(counter_->minimumWidth() + 12);
    body()->addWidget(counter_, 0, Qt::AlignRight);

    // The lookups come after the entries, dots buttons and name boxes because they are handed
    // those widgets. Each one ties a code to its file, key and name field, and to the list that
    // opens for choosing.
    companyLookup_ = new CodeLookup(this, company_->widget(), companyDots, companyName_, "n_2",
                                    {.file = "PPODAC", .key = "KeyU1_PRE", .nameField = "U1_NPR", .namePicture = "s35",
                                     .list = "BrowsePPODAC"});
    officeLookup_ = new CodeLookup(this, office_->widget(), officeDots, officePlace_, "n_6",
                                   {.file = "REGURED", .key = "KeyREGBROJ", .nameField = "REG_MST", .namePicture = "s30",
                                    .list = "BrowseREGURED"});

    // The shared variables as they stand; the office and the counter start at 0.
    company_->setNumber(G1.W1_PRE.load());
    office_->setNumber(0);
    from_->setDate(G1.W1_DATOD.load());
    to_->setDate(G1.W1_DATDO.load());
    deliver_->setDate(G1.W1_DAT.load());
    handed_->setDate(G1.W1_DAP.load());
    counter_->setText("0");

    timer_ = new QTimer(this);
    // At 40 ms the counter is refreshed at most 25 times a second, however often the worker
    // reports.
    timer_->setInterval(40);
    connect(timer_, &QTimer::timeout, this, [this] { poll(); });
    connect(dalje_, &QPushButton::clicked, this, [this] { compute(); });
    connect(izlaz_, &QPushButton::clicked, this, [this] { frameWidget()->close(); });
}

// The worker uses this object's members, and destroying a std::thread that is still joinable ends
// the program, so it has to be stopped before the members go.
Pdvprijava::~Pdvprijava() { stopWorker(); }

std::vector<FileInstance*> Pdvprijava::windowFiles() { return {&st().KI, &st().KU, &st().KON2, &st().PDV, &st().PPO, &st().REG2}; }

void Pdvprijava::afterOpen() {
    // The company chosen last is named at once, not only after a lookup.
    if (companyLookup_->code() != 0) companyLookup_->find();
    company_->widget()->setFocus();
}

// Reads the entries in order and gives up at the first without a value. The shared variables are
// written only after both codes are checked, so an abandoned attempt leaves them as they were.
void Pdvprijava::compute() {
    // running() stays true until finished() has joined the thread, so a second click cannot assign
    // over a joinable worker_, which would end the program.
    if (running() || activeChild()) return;
    const auto pre = company_->number();
    if (!pre) return;
    const auto brj = office_->number();
    if (!brj) return;
    const auto od = from_->date();
    if (!od) return;
    const auto dd = to_->date();
    if (!dd) return;
    const auto dat = deliver_->date();
    if (!dat) return;
    const auto dap = handed_->date();
    if (!dap) return;
    // A code typed and not yet looked up (Dalje by its shortcut).
    if (*pre != 0 && !companyLookup_->find()) {
        // A nonzero code that is not found opens the list and ends this attempt; the computation
        // is not resumed by itself. Code 0 skips the check.
        companyLookup_->openList();
        return;
    }
    if (*brj != 0 && !officeLookup_->find()) {
        officeLookup_->openList();
        return;
    }
    G1.W1_PRE = static_cast<std::int32_t>(*pre);
    G1.W1_DATOD = *od;
    G1.W1_DATDO = *dd;
    G1.W1_DAT = *dat;
    G1.W1_DAP = *dap;
    // Only the office is passed in, so the request is built after the assignments to G1 above.
    req_ = VatReturnRequest::fromSelection(static_cast<std::int32_t>(*brj));

    // The station is the worker's until it is done; the window only shows
    // the counter meanwhile, and the other windows stay usable.
    count_ = 0;
    counter_->setText("0");
    // Both flags are reset before the thread starts. A done_ left true by the previous run would
    // make the first poll() treat the new run as finished.
    cancel_ = false;
    done_ = false;
    fields_->setEnabled(false);
    dalje_->setEnabled(false);
    worker_ = std::thread([this] {
        try {
            result_ = runVatReturn(st(), req_, [this](std::int32_t n) {
                count_ = n;
                // Returning false is how a cancel reaches the computation, so it takes effect only
                // at the next progress report.
                return !cancel_.load();
            });
        } catch (const std::exception& e) {
            // After an exception result_ still holds the previous run, so it is reset before the
            // refusal is filled in. An exception leaving the thread function would end the
            // program.
            result_ = VatReturnResult{};
            result_.outcome = VatOutcome::Refused;
            result_.message = std::string("PDV prijava nije izračunata: ") + e.what();
        }
        // Stored last, because result_ is not atomic: the other thread may read it only once it
        // has seen done_.
        done_ = true;
    });
    timer_->start();
}

void Pdvprijava::poll() {
    counter_->setText(QString::number(count_.load()));
    if (done_) finished();
}

void Pdvprijava::stopWorker() {
    if (!worker_.joinable()) return;
    cancel_ = true;
    // The worker may be waiting for a message box of the user-interface
    // thread; keep that thread answering until it stops.
    while (!done_) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker_.join();
    timer_->stop();
}

// The company arrives by value and startAt() creates its own station, so the new browse needs
// nothing from this window after finish().
void Pdvprijava::showBrowse(std::int32_t company) {
    finish(Response::Completed);
    BrowsePDVPRV::startAt(company);
}

void Pdvprijava::finished() {
    // done_ stays true, so the timer must stop first; a tick during a message box would otherwise
    // enter this method again.
    timer_->stop();
    // After the join the station belongs to this thread again, which replaceVatReturn() below
    // relies on.
    if (worker_.joinable()) worker_.join();
    counter_->setText(QString::number(result_.counter));
    fields_->setEnabled(true);
    dalje_->setEnabled(true);
    switch (result_.outcome) {
    case VatOutcome::Added:
        showBrowse(result_.computed.PDV_PRE);
        return;
    case VatOutcome::Exists:
        // Replaced only on the user's word; "No" keeps the old return.
        if (result_.existing && errors().ask(replaceQuestion(*result_.existing, result_.computed), "PDV prijava", Button::No))
            replaceVatReturn(st(), result_.computed);
        // Reached with either answer, so the browse shows the kept return or the replaced one.
        showBrowse(result_.computed.PDV_PRE);
        return;
    case VatOutcome::Refused:
        errors().notify(result_.message, "PDV prijava");
        // The window stays open with its entries enabled, so the user can correct them and start
        // again.
        dalje_->setFocus();
        return;
    case VatOutcome::Cancelled:
        return;
    }
}

std::optional<Response> Pdvprijava::closeRequested() {
    stopWorker();
    return Response::Cancelled;
}

Response Pdvprijava::abandon() {
    stopWorker();
    return Response::Cancelled;
}

} // namespace tolvera
