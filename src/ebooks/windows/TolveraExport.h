#pragma once
// The electronic books window: the company, the period, the kind of book
// and the file number, then "Dalje" writes the e-KUF or the e-KIF. The
// writer runs on a worker thread bound to the window's station, so the
// program stays usable while a long book is written; the line counter and
// the run time grow meanwhile. Closing the window or the program stops the
// run before its next line, and then no submission file is written.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "dictionary/message.h"
#include "ebooks/ebook_written_check.h"
#include "ebooks/ebooks.h"
#include "shell/windows/code_lookup.h"
#include "shell/windows/process.h"
#include "shell/windows/value_entry.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace tolvera {

class TolveraExport : public kit::PlainWindow {
    Q_OBJECT
public:
    explicit TolveraExport(kit::ThreadPtr thread);
    ~TolveraExport() override;

    // L1: the window's own values.
    std::uint8_t W1_VRFK = 0; // 1 KUF, 2 KIF, 0 none chosen
    std::uint8_t W1_BRD = 0;  // file number within the tax period
    std::int32_t W1_BRSSL = 0; // invoice lines written so far
    std::string W1_VRI;       // run time hh:mm:ss

    QLineEdit* companyEntry() const { return company_->widget(); }
    QPushButton* companyButton() const { return companyList_; }
    QLabel* companyName() const { return companyName_; }
    QLineEdit* fromEntry() const { return from_->widget(); }
    QLineEdit* toEntry() const { return to_->widget(); }
    QButtonGroup* kinds() const { return kinds_; }
    // "UTF-8" (id 1) and "Windows-1250" (id 2), kept in the settings file.
    QButtonGroup* encodings() const { return encodings_; }
    QLineEdit* fileNumberEntry() const { return fileNumber_->widget(); }
    QLabel* folderText() const { return folder_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* lineCounter() const { return counter_; }
    QLabel* timeText() const { return time_; }
    bool running() const { return worker_.joinable(); }

    // Runs on the writer's thread after each invoice line (a test holds a
    // run there).
    std::function<void(std::int32_t)> onLine;
    // "Dalje" and "Izlazl".
    void dalje();
    void izlazl();

protected:
    std::vector<FileInstance*> windowFiles() override;
    void afterOpen() override;
    std::optional<Response> closeRequested() override;
    Response abandon() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    bool resizable() const override { return false; }

private:
    // Takes the entries into G1 and L1; false, after its message and with
    // the cursor in the entry, when one can't be read.
    bool takeAll();
    void poll();
    void runEnded();
    // The run's messages once it is over: with warnings among them, in one
    // list; else a box each. `checked`: the files written and their check.
    void showMessages(std::vector<Message> said, const std::string& checked);
    void stopRun();

    std::unique_ptr<kit::ValueEntry> company_, from_, to_, fileNumber_;
    kit::CodeLookup* companyLookup_;
    QPushButton *companyList_, *ok_, *cancel_;
    QLabel *companyName_, *folder_, *counter_, *time_;
    QButtonGroup *kinds_, *encodings_;
    QTimer* timer_;

    std::thread worker_;
    std::atomic<bool> stop_{false}, done_{false};
    std::atomic<std::int32_t> lines_{0};
    std::mutex timeMutex_;
    std::string runTime_;
    EbookResult result_;
    ebooks::WrittenCheck check_;
    std::vector<Message> runMessages_; // the writer's notices, in order, shown after the run
};

} // namespace tolvera
