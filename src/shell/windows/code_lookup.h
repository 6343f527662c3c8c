#pragma once
// A code typed into a plain window's entry (one that edits a variable, not
// a record) and looked up in another file when it is accepted: the name
// beside it, the "..." button, and the file's selection list when no record
// has the code. The owner opens the file for its lifetime.
#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

#include "base/pictures.h"
#include "shell/windows/kit.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tolvera::kit {

struct CodeLookupDecl {
    std::string file;        // label of the file looked up
    std::string key;         // its key on the code
    std::string nameField;   // shown beside the entry
    std::string namePicture; // of the name; empty: the field's own
    std::string list;        // the selection list, by its registered name
    bool required = false;   // a code of 0 is looked up too
};

class CodeLookup : public QObject {
    Q_OBJECT
public:
    // `entry` takes the code in `picture`; `dots` (may be null) opens the list.
    CodeLookup(KitWindow* owner, QLineEdit* entry, QPushButton* dots, QLabel* name, const std::string& picture,
               CodeLookupDecl decl);

    // The code as the entry holds it; 0 for an empty or unreadable entry.
    std::int64_t code() const;
    void setCode(std::int64_t code);
    // Looks the code up now: true, with the name shown, when a record has it.
    bool find();
    // The selection list, positioned near the code; a pick puts its code here.
    void openList();
    // After the user picked a record from the list.
    std::function<void(std::int64_t)> picked;
    // After a code of a record was taken: typed and accepted, or picked.
    std::function<void(std::int64_t)> found;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The entry accepted: whether the cursor goes on.
    bool accepted();
    const FieldDesc* codeField(FileInstance& t) const;

    KitWindow* owner_;
    QLineEdit* entry_;
    QLabel* name_;
    Picture picture_;
    CodeLookupDecl decl_;
};

// The "..." button beside a code entry.
QPushButton* lookupButton(QWidget* parent);
// A display-only field `chars` characters wide (the name beside a code).
QLabel* displayBox(QWidget* parent, int chars);

} // namespace tolvera::kit
