#pragma once
// Window declarations name only what they set; the rest keeps its default.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
// The standard browse: a list of one file with a tab per sort order, entry
// and step locators, buttons that run the file's form, and selection.
#include <QTableView>

#include <functional>
#include <string>
#include <vector>

#include "shell/windows/kit.h"
#include "shell/windows/paged_model.h"

class QLineEdit;
class QPushButton;
class QBoxLayout;
class QScrollBar;
class QSpinBox;
class QTabWidget;

namespace tolvera::kit {

struct Locator {
    // Shows: no locator; an entry on the tab shows a field of the
    // highlighted record.
    enum class Kind { None, Entry, Step, Shows };
    Kind kind = Kind::None;
    std::string picture; // of the entry: "n_6", "s35"
    std::string field;   // Shows: the field shown
    static Locator entry(std::string picture) { return {Kind::Entry, std::move(picture)}; }
    static Locator step() { return {Kind::Step, {}}; }
    static Locator shows(std::string field, std::string picture) { return {Kind::Shows, std::move(picture), std::move(field)}; }
};

// Limits a tab's list to a stretch of its key and a filter, worked out
// again whenever the list is refilled (so values it reads, such as the
// selection variables, take effect at the next refill).
struct BrowseRange {
    int components = 0; // key components the bounds hold (whole numbers)
    // Writes the first and the last key values into `low` and `high`
    // (records of the browse's file); false: no bound, the whole file.
    // The file's buffer holds the highlighted record, if any.
    std::function<bool(Station& st, void* low, void* high)> bounds;
    std::function<bool(const void* rec)> keep; // empty: every record of the stretch
};

struct BrowseTab {
    std::string caption;
    std::string key; // "KeyDA_NAD"
    Locator locator;
    BrowseRange range;
};

// A column from a parent file: the record whose key (first component) is
// the browse record's `code`; `field` of the column then names the parent's field.
struct BrowseJoin {
    std::string file; // label ("PKOMIT")
    std::string key;  // "KeyU3_SPA"
    std::string code; // of the browse's file ("KU_DOB")
};

struct BrowseColumn {
    std::string heading;
    std::string field;   // "DA_NAD"
    std::string picture; // empty: the field's default; "s20" on a longer text shows its first 20
    std::string group;   // a heading over several columns ("Banka 1")
    int chars = 0;       // width in characters; 0: the picture's
    BrowseJoin join;     // file empty: the field is the browse file's own
};

struct BrowseButtons {
    std::string view;                 // empty: no view button
    std::string insert = "&Upis";
    std::string change = "&Promjena";
    std::string remove = "&Brisanje";
    std::string select = "&Izbor";    // shown only when selecting
    std::string close = "&Zatvori";
};

// A button that starts another window on a station of its own, as the menu
// does: the browse is not blocked by it and refreshes its list afterwards.
struct StartButton {
    std::string caption;
    WindowFactory window;
};

// A spin entry on the shared copy count of the printouts (G1:W1_BRC).
struct CopiesSpin {
    int digits = 0; // 0: none
    std::string prompt = "Broj kopija štampe:";
    std::string tip;
};

struct BrowseDecl {
    std::string procedure;
    std::string title;
    std::string file; // label
    std::vector<BrowseTab> tabs;
    std::vector<BrowseColumn> columns;
    BrowseButtons buttons;
    WindowFactory form; // runs insert, change, delete and view
    QSize size{640, 400};
    std::vector<StartButton> starts; // after the close button
    CopiesSpin copies;
};

// The list of a browse: moves its page when the highlight leaves it.
class BrowseList : public QTableView {
    Q_OBJECT
public:
    explicit BrowseList(QWidget* parent = nullptr);
    PagedModel* paged() const { return static_cast<PagedModel*>(model()); }
    int currentRowIndex() const;
    void setCurrentRowIndex(int row);
    // Rows that fit the list's height whole.
    int visibleRows() const;
    // Whether a row below them is partly in sight (it shows the record
    // after the page).
    bool partRowInSight() const;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    void insertPressed();
    void deletePressed();
    void changePressed();
    void typed(const QString& text);
    void moved();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void fitRowHeight();
    bool onRowAfterPage(const QPoint& at) const;
    void lineDownFrom(int row);
    bool pressedAfterPage_ = false;

public:
    void pageDown();
    void pageUp();
    void home();
    void end();
    void lineDown();
    void lineUp();
};

class BrowseWindow : public KitWindow {
    Q_OBJECT
public:
    BrowseWindow(ThreadPtr thread, BrowseDecl decl);

    const BrowseDecl& decl() const { return decl_; }
    FileInstance& file() const { return *file_; }
    BrowseList* list() const { return list_; }
    PagedModel* model() const { return model_; }
    QTabWidget* tabs() const { return tabs_; }
    QLineEdit* locatorEntry(int tab) const;
    // The entry of a tab that shows the highlighted record's field.
    QLineEdit* shownEntry(int tab) const;
    QPushButton* viewButton() const { return view_; }
    QPushButton* insertButton() const { return insert_; }
    QPushButton* changeButton() const { return change_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* selectButton() const { return select_; }
    QPushButton* closeButton() const { return close_; }
    // The copy count's spin entry; nullptr when the browse has none.
    QSpinBox* copiesSpin() const { return copies_; }
    // The row of the browse's buttons, for a window that adds its own.
    QBoxLayout* buttonRow() const { return buttonRow_; }
    // The start buttons, in the order declared.
    QPushButton* startButton(int i) const;
    bool selecting() const { return request() == Request::Select; }
    bool viewing() const { return request() == Request::View; }

    // A selection list opened by a lookup starts at the record the file's
    // buffer names (its first tab's key), instead of at the top.
    void startAtBuffer() { startAtBuffer_ = true; }

    int currentTab() const;
    void setTab(int i);
    // The entry locator of the current tab, as if `text` were typed and accepted.
    void locate(const QString& text);
    // Runs the form with a request on the highlighted record.
    void runForm(Request rq);
    // Ends the browse with the highlighted record in the buffer.
    void pick();
    // Refills the list from the file.
    void refresh();
    // What start button `i` does: its window on a new station, then the
    // list refreshed. Returns the window started (nullptr when it ended
    // while opening).
    KitWindow* start(int i);

protected:
    std::vector<FileInstance*> windowFiles() override;
    void afterOpen() override;
    // After the list was filled again from the file (opening, another tab,
    // a form's return, a refresh).
    virtual void refilled() {}
    // Escape closes the list as its close button does (a selection list
    // without a pick).
    void keyPressEvent(QKeyEvent* e) override;
    std::optional<Response> closeRequested() override;

private:
    void stepLocate(const QString& text);
    // Reads the record of a row into the buffer; false, with "Record
    // Retrieval Error" and the list refilled, when it is gone.
    bool loadHighlighted(int row);
    // The tab entries that show a field of the highlighted record.
    void showHighlighted();
    void afterForm(Request rq, Response r, int highlightRow);
    void updateScroll();
    void updateButtons();
    int keyOf(int tab) const;
    // The current tab's range, worked out now, for the model.
    void applyRange();

    BrowseDecl decl_;
    FileInstance* file_;
    std::vector<FileInstance*> joined_; // parent files of joined columns
    BrowseList* list_;
    PagedModel* model_;
    QScrollBar* scroll_;
    QTabWidget* tabs_;
    std::vector<QLineEdit*> locators_;
    std::vector<QLineEdit*> shown_; // per tab: the entry of a Shows locator, or nullptr
    QPushButton *view_ = nullptr, *insert_ = nullptr, *change_ = nullptr, *delete_ = nullptr, *select_ = nullptr,
                *close_ = nullptr;
    std::vector<QPushButton*> starts_;
    QSpinBox* copies_ = nullptr;
    QBoxLayout* buttonRow_ = nullptr;
    bool startAtBuffer_ = false;
    std::vector<char> deleted_; // the record a delete worked on
};

} // namespace tolvera::kit
