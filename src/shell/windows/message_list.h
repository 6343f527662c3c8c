#pragma once
// The messages of a run together, in order, in one list: scrolled with the
// keys, copied (Ctrl+C the lines chosen, "Kopiraj" all of them) and printed
// through the print preview. Shown once the run is over, instead of a
// message box per message.
#include <string>
#include <vector>

#include "shell/windows/process.h"

class QListWidget;
class QPushButton;

namespace tolvera::kit {

class MessageList : public PlainWindow {
    Q_OBJECT
public:
    // `messages` may hold several lines each ('\n'); each line is a row.
    MessageList(ThreadPtr thread, const std::string& title, const std::vector<std::string>& messages);

    QListWidget* list() const { return list_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* closeButton() const { return close_; }
    // The rows as one text, a line each.
    QString text() const;
    // The preview of the rows' pages, as "Štampa" opens it.
    void print();

protected:
    void afterOpen() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::string title_;
    std::vector<std::string> rows_;
    QListWidget* list_;
    QPushButton *print_, *copy_, *close_;
};

} // namespace tolvera::kit
