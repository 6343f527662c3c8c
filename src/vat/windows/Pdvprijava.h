#pragma once
// Pdvprijava: the VAT return of one company and period, summed from both
// books on a worker bound to the window's station while the record counter
// grows; the return goes into PDVPRV and its browse opens.
#include <atomic>
#include <memory>
#include <thread>

#include "shell/windows/process.h"
#include "vat/vat_return.h"

class QLabel;
class QTimer;

namespace tolvera {

namespace kit {
class CodeLookup;
class ValueEntry;
} // namespace kit

class Pdvprijava : public kit::PlainWindow {
    Q_OBJECT
public:
    explicit Pdvprijava(kit::ThreadPtr thread);
    ~Pdvprijava() override;

    kit::ValueEntry& company() const { return *company_; }
    kit::ValueEntry& office() const { return *office_; }
    kit::ValueEntry& from() const { return *from_; }
    kit::ValueEntry& to() const { return *to_; }
    kit::ValueEntry& deliverBy() const { return *deliver_; }
    kit::ValueEntry& handedIn() const { return *handed_; }
    QLabel* companyName() const { return companyName_; }
    QLabel* officePlace() const { return officePlace_; }
    QLabel* counter() const { return counter_; }
    QPushButton* dalje() const { return dalje_; }
    QPushButton* izlaz() const { return izlaz_; }
    bool running() const { return worker_.joinable(); }

    // "&Dalje": the entries into the variables, then the computation.
    void compute();

protected:
    std::vector<FileInstance*> windowFiles() override;
    void afterOpen() override;
    std::optional<Response> closeRequested() override;
    Response abandon() override;

private:
    void poll();
    void finished();
    void stopWorker();
    void showBrowse(std::int32_t company);

    std::unique_ptr<kit::ValueEntry> company_, office_, from_, to_, deliver_, handed_;
    kit::CodeLookup *companyLookup_ = nullptr, *officeLookup_ = nullptr;
    QLabel *companyName_, *officePlace_, *counter_;
    QPushButton *dalje_, *izlaz_;
    QWidget* fields_;
    QTimer* timer_;
    VatReturnRequest req_;
    VatReturnResult result_;
    std::atomic<std::int32_t> count_{0};
    std::atomic<bool> cancel_{false}, done_{false};
    std::thread worker_;
};

} // namespace tolvera
