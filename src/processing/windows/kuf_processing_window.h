#pragma once
// The three KUF processing lists (all, domestic, import): the company's
// incoming invoices of the period by processing date, read-only, with the
// "Zbir" totals computed on the button.
#include "processing/kuf_processing.h"
#include "processing/windows/processing_window.h"

namespace tolvera {

class KufProcessingWindow : public ProcessingWindow {
    Q_OBJECT
public:
    KufProcessingWindow(kit::ThreadPtr thread, KufList list);

    KufList kufList() const { return list_; }
    QPushButton* zbirButton() const { return zbir_; }
    // "Zbir": the totals from zero over exactly the listed records, shown
    // running up while they are read, every `runningMs` at most.
    void sum();
    void setRunningInterval(int ms) { runningMs_ = ms; }

private:
    void showSums(const KufSums& s);

    KufList list_;
    int runningMs_ = 40;
    QPushButton* zbir_;
};

} // namespace tolvera
