#pragma once
// The period queries: the company, the period and the numbers from which a
// printout continues, edited in the shared selection variables, then the
// book's processing list opened on this window's station.
#include <memory>
#include <string>
#include <vector>

#include "shell/windows/process.h"

class QLabel;
class QPushButton;

namespace tolvera {

namespace kit {
class CodeLookup;
class ValueEntry;
} // namespace kit

struct QueryButton {
    std::string caption;
    kit::WindowFactory window; // the processing list
    bool staysOpen = false;    // the query stays open once the list has closed
};

class PeriodQuery : public kit::PlainWindow {
    Q_OBJECT
public:
    PeriodQuery(std::string procedure, kit::ThreadPtr thread, const std::string& title,
                const std::vector<std::string>& instructions, std::vector<QueryButton> buttons);
    ~PeriodQuery() override;

    kit::ValueEntry& company() const { return *company_; }
    kit::ValueEntry& from() const { return *from_; }
    kit::ValueEntry& to() const { return *to_; }
    kit::ValueEntry& page() const { return *page_; }
    kit::ValueEntry& ordinal() const { return *ordinal_; }
    QLabel* companyName() const { return name_; }
    QLabel* instructions() const { return instructions_; }
    QPushButton* button(int i) const { return buttons_[static_cast<std::size_t>(i)]; }
    QPushButton* izlaz() const { return izlaz_; }

    // Button `i`: the entries into the variables, then its processing list.
    void run(int i);

protected:
    std::vector<FileInstance*> windowFiles() override;
    void afterOpen() override;

private:
    bool takeEntries();

    std::unique_ptr<kit::ValueEntry> company_, from_, to_, page_, ordinal_;
    kit::CodeLookup* lookup_ = nullptr;
    QLabel *name_, *instructions_;
    std::vector<QueryButton> decl_;
    std::vector<QPushButton*> buttons_;
    QPushButton* izlaz_;
};

} // namespace tolvera
