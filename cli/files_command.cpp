// tolvera-cli files / fields: the file labels, and a file's fields in record
// order, so that an import header can be written without the source at hand.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/options.h"
#include "dictionary/csv_values.h"
#include "dictionary/records.h"

namespace tolvera::cli {
namespace {

// One row of the title table; label has to equal the dictionary's label exactly, as titleOf
// compares without changing case.
struct FileTitle {
    const char* label;
    const char* what;
};

// What each file holds, in the bookkeeper's words.
const FileTitle kTitles[] = {
    {"BANKE", "banks of a company: fourteen bank names with giro accounts"},
    {"BANKE1", "banks of partners and companies (U1_SIB, U3_SIB)"},
    {"DRZAVE", "countries"},
    {"KIFISPOR", "e-KIF work file"},
    {"KIFPED", "KIF, the book of outgoing invoices"},
    {"KOMITS", "payment terms of partners"},
    {"KONROB", "posting accounts and the person responsible for the VAT return, per company"},
    {"KUFNABAV", "e-KUF work file"},
    {"KUFPED", "KUF, the book of incoming invoices"},
    {"OPCIJE", "company options"},
    {"OPSTIN", "municipalities"},
    {"PDVPRV", "VAT return lines"},
    {"PKOMIT", "partners: suppliers and buyers"},
    {"PPODAC", "companies; U1_POB, the tax number, names the e-book files"},
    {"REGIJE", "regions"},
    {"REGURED", "regional tax offices"},
    {"RPODAC", "business units"},
};

// A label without a row in kTitles gives an empty text, so such a file is still listed, only
// without a description.
std::string titleOf(const std::string& label) {
    for (const auto& t : kTitles)
        if (label == t.label) return t.what;
    return {};
}

// Sorts a local vector of pointers, leaving the layouts themselves alone. The order is that of
// string comparison, so BANKE comes before BANKE1.
std::vector<const Layout*> byLabel() {
    std::vector<const Layout*> v = allLayouts();
    std::sort(v.begin(), v.end(), [](const Layout* a, const Layout* b) { return a->label < b->label; });
    return v;
}

// Fills up with blanks to width bytes and never cuts: KUFPED at width 10 gets four blanks, while a
// text of 10 bytes or more gets none and would touch the next column.
std::string padded(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// Takes no arguments at all; any argument ends in the usage line and exit code 2.
int runFiles(const std::vector<std::string>& args) {
    if (!args.empty()) {
        std::cerr << "usage: tolvera-cli files\n";
        return 2;
    }
    std::cout << "LABEL     PREFIX  FIELDS  WHAT\n";
    for (const Layout* l : byLabel()) {
        std::string what = titleOf(l->label);
        // A file that CSV transfer refuses stays in the list with a remark, so that its label is
        // not tried in vain with import or export. Files kept in memory get the more exact
        // wording.
        if (csvRefusal(*l)) what += l->storage == StorageKind::Memory ? " (in memory only; no import or export)"
                                                                       : " (no import or export)";
        // The widths 10, 8 and 8 are those of the heading above; change them together.
        std::cout << padded(l->label, 10) << padded(l->prefix, 8) << padded(std::to_string(l->fields.size()), 8)
                  << what << "\n";
    }
    std::cout << "\n\"tolvera-cli fields LABEL\" lists the fields of a file.\n";
    return 0;
}

// Builds the key's written name followed by its fields in key order, as in "NAME (A, B)". The
// components are positions in l.fields counted from 0, so they only make sense with the layout the
// key belongs to.
std::string keyLine(const Layout& l, const KeyDesc& k) {
    std::string s = k.written + " (";
    for (std::size_t i = 0; i < k.components.size(); ++i)
        s += (i ? ", " : "") + l.fields[static_cast<std::size_t>(k.components[i])].name;
    return s + ")";
}

// All labels in one line, separated by commas, for the message about an unknown label.
std::string labelList() {
    std::string s;
    for (const Layout* l : byLabel()) s += (s.empty() ? "" : ", ") + l->label;
    return s;
}

int runFields(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::cerr << "usage: tolvera-cli fields LABEL\n";
        return 2;
    }
    // Upper case first, so that "kufped" finds KUFPED; a label still not found is a bad argument
    // (2), not a failed run (1).
    const Layout* l = layoutByLabel(upper(args[0]));
    if (!l) {
        return badArguments("fields", "fields LABEL",
                            "unknown file label \"" + args[0] + "\"; the files are " + labelList());
    }
    std::cout << l->label << ": " << titleOf(l->label) << "\n"
              << "prefix " << l->prefix << ", " << l->fields.size() << " fields, " << l->recordBytes()
              << " bytes a record\n";
    // primaryKey() gives a position in l->keys, so a layout shown here must have a primary key.
    const KeyDesc& pk = l->keys[static_cast<std::size_t>(l->primaryKey())];
    std::cout << "primary key " << keyLine(*l, pk) << (pk.autoNumber ? " (numbered automatically: a blank or 0 takes the next number)" : "") << "\n";
    // A refusal of CSV transfer is only reported here: the field table still follows and the exit
    // code stays 0.
    if (auto why = csvRefusal(*l)) std::cout << *why << "\n";
    std::cout << "\nNO.  FIELD     TYPE          WIDTH  IN CSV\n";
    int no = 0;
    // The order of l->fields is kept and numbered from 1; sorting here would break the promise of
    // record order in the help.
    for (const FieldDesc& f : l->fields) {
        // The format fills 36 characters when no value exceeds its column, matching the heading,
        // and the buffer leaves room beyond that. The CSV form has no fixed length, so it is
        // streamed separately instead of going through row.
        char row[64];
        std::snprintf(row, sizeof row, "%3d  %-9s %-13s %5u  ", ++no, f.name.c_str(), typeName(f).c_str(),
                      static_cast<unsigned>(f.width));
        std::cout << row << csvValueForm(f) << "\n";
    }
    return 0;
}

const Register filesCommand{{
    "files",
    "files",
    "Lists the files: label, field prefix, number of fields and what each\n"
    "holds. The label names a file in import, export and fields.\n" + exitCodes("listed", "not"),
    runFiles,
}};

const Register fieldsCommand{{
    "fields",
    "fields LABEL",
    "Lists the fields of the file LABEL in record order, with type, width in\n"
    "bytes and the form of their CSV values; these names (KU_PRE, not\n"
    "KU:KU_PRE) are what an import header names. Also the primary key.\n" + exitCodes("listed", "not"),
    runFields,
}};

} // namespace
} // namespace tolvera::cli
