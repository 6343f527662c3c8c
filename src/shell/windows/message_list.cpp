/*
 * Shows the messages of a run as rows of one list and lays the same rows out as pages for
 * printing. The constructor splits the messages into rows once; the list widget is filled from
 * them, and print() gives them to a page layout that wraps them again to the paper's width.
 * Copying reads the list widget, while printing reads the stored rows, so the two must stay the
 * same.
 */
#include "shell/windows/message_list.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "shell/report_writer.h"
#include "shell/windows/report_preview.h"

namespace tolvera::kit {

namespace {

constexpr double kSize = 8; // points, monospaced: a row's width is known exactly

// The rows on A4 pages under the title, a row wrapped at its spaces where
// it is wider than the page.
class MessagePages : public report::BandReport {
public:
    // Wrapping is done here, once, because details() has to give the final number of printed
    // lines. That number is usually not the number of rows.
    MessagePages(std::string title, const std::vector<std::string>& rows)
        : BandReport(report::PageSetup{}, 1, 1), title_(std::move(title)) {
        // The cast rounds down, so a character that would fit only in part is not counted: room
        // for 99.8 characters gives 99.
        const auto per = static_cast<std::size_t>(setup().bodyWidth() / report::monoWidth(1, kSize));
        for (const std::string& r : rows) wrap(r, per);
    }

protected:
    std::int64_t details() const override { return static_cast<std::int64_t>(lines_.size()); }
    // The title's box takes the top 14 points and the rule lies at 18, which leaves 10 points of
    // space before the first line.
    double headerHeight() const override { return 28; }
    double detailHeight() const override { return kSize * 1.4; }
    double totalsHeight() const override { return 0; }
    void header(report::PageBuilder& b, double top, int pageNumber) const override {
        const report::PageSetup s = setup();
        // The title ends 60 points before the right edge, just where the page number's box begins,
        // so the two can't overlap.
        b.text({s.left(), top, s.bodyWidth() - 60, 14}, title_, report::Face::SansBold, 10);
        b.text({s.right() - 60, top, 60, 14}, "Strana " + std::to_string(pageNumber), report::Face::Sans, 8,
               report::Align::Right);
        b.hline(s.left(), s.right(), top + 18);
    }
    void detail(report::PageBuilder& b, double top, std::int64_t index) const override {
        b.text({setup().left(), top, setup().bodyWidth(), detailHeight()}, lines_[static_cast<std::size_t>(index)],
               report::Face::Mono, kSize);
    }
    void totals(report::PageBuilder&, double) const override {}

private:
    void wrap(const std::string& row, std::size_t per) {
        std::string rest = row;
        while (report::characters(rest) > per) {
            // The last space within the width; a word longer than it is cut.
            std::size_t cut = 0, chars = 0, space = std::string::npos;
            for (std::size_t i = 0; i < rest.size() && chars < per; ++i) {
                // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so
                // the width is measured in characters, not bytes.
                if ((static_cast<unsigned char>(rest[i]) & 0xC0) == 0x80) continue;
                if (rest[i] == ' ') space = i;
                ++chars;
                cut = i + 1;
            }
            while (cut < rest.size() && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80) ++cut;
            const std::size_t at = space != std::string::npos && space > 0 ? space : cut;
            lines_.push_back(rest.substr(0, at));
            rest = "  " + rest.substr(at + (at == space ? 1 : 0));
        }
        // What is left fits the width. An empty row comes straight here and prints as a blank
        // line.
        lines_.push_back(rest);
    }

    std::string title_;
    std::vector<std::string> lines_;
};

} // namespace

MessageList::MessageList(ThreadPtr thread, const std::string& title, const std::vector<std::string>& messages)
    : PlainWindow("MessageList", std::move(thread), title), title_(title) {
    for (const std::string& m : messages) {
        // Empty pieces are kept: "a\nb" gives two rows, "a\n" gives "a" and an empty row, and an
        // empty message gives one empty row.
        std::size_t from = 0;
        while (true) {
            const std::size_t nl = m.find('\n', from);
            rows_.push_back(m.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
            if (nl == std::string::npos) break;
            from = nl + 1;
        }
    }
    list_ = new QListWidget(this);
    list_->setObjectName("messages");
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (const std::string& r : rows_) list_->addItem(qs(r));
    list_->installEventFilter(this);
    body()->addWidget(list_, 1);
    print_ = addButton("Štampa");
    copy_ = addButton("Kopiraj");
    close_ = addButton("Zatvori");
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(copy_, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(text()); });
    // Closing the frame, not just this widget, also takes away the MDI sub-window when there is
    // one.
    connect(close_, &QPushButton::clicked, this, [this] { frameWidget()->close(); });
    // Room for the messages' width, and for a screenful of them.
    const QFontMetrics fm = list_->fontMetrics();
    int widest = 0;
    // Only the first 500 rows are measured, which bounds the work after a long run. A wider row
    // further down is reached with the horizontal scroll bar.
    for (int i = 0; i < list_->count() && i < 500; ++i) widest = std::max(widest, fm.horizontalAdvance(list_->item(i)->text()));
    list_->setMinimumSize(std::min(widest + 40, fm.averageCharWidth() * 120), fm.lineSpacing() * 6);
    // The height allows for six lines more than there are rows, up to 30: 10 rows give 16 lines,
    // 40 rows give 30, plus 80 pixels for the rest of the window.
    resize(std::min(widest + 60, fm.averageCharWidth() * 130), fm.lineSpacing() * std::min(30, list_->count() + 6) + 80);
}

void MessageList::afterOpen() {
    // This also selects the first row, so Ctrl+C has something to copy as soon as the user tabs to
    // the list.
    list_->setCurrentRow(0);
    // Enter closes it, as OK closes a message box; Tab goes to the list.
    close_->setDefault(true);
    close_->setFocus();
}

QString MessageList::text() const {
    QStringList out;
    for (int i = 0; i < list_->count(); ++i) out << list_->item(i)->text();
    return out.join('\n');
}

bool MessageList::eventFilter(QObject* o, QEvent* e) {
    // Ctrl+C copies the rows chosen, in their order.
    if (o == list_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Copy)) {
        QStringList out;
        // Walking by row number gives the order on screen, whatever order the rows were selected
        // in.
        for (int i = 0; i < list_->count(); ++i)
            if (list_->item(i)->isSelected()) out << list_->item(i)->text();
        QApplication::clipboard()->setText(out.join('\n'));
        // The key stops here, since the list's own Ctrl+C would put just the current row on the
        // clipboard.
        return true;
    }
    return PlainWindow::eventFilter(o, e);
}

void MessageList::print() {
    // The pages hold their own copies of the title and the lines, so the preview does not depend
    // on this window staying open.
    auto pages = std::make_shared<const MessagePages>(title_, rows_);
    auto* preview = new ReportPreview(thread(), pages, title_);
    preview->setFileName(title_ + ".pdf");
    // Opened with open() and not call(), so the list is not disabled while its preview is up. Both
    // windows share one station.
    preview->open();
}

} // namespace tolvera::kit
