#pragma once
// A workbook read back with a standard reader (openpyxl, Debian's
// python3-openpyxl) through read_xlsx.py, for the tests of the workbooks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

namespace tolvera::test {

struct SheetCell {
    char type = 0;      // 's' text, 'n' number, 'd' date (yyyy-mm-dd), 'f' formula
    std::string format; // the number format
    std::string text;   // the value as the reader gives it; the formula for 'f'
    double number = 0;  // 'n'; the cached result for 'f'
    // An amount to the cent.
    std::int64_t cents() const { return std::llround(number * 100); }
};

struct Sheet {
    std::string title, freeze;
    std::map<std::string, double> widths;  // by column letter
    std::map<std::string, SheetCell> cells; // by coordinate ("B7")
    // An empty cell (type 0) where the sheet has none.
    const SheetCell& at(const std::string& coordinate) const {
        static const SheetCell kEmpty;
        auto it = cells.find(coordinate);
        return it == cells.end() ? kEmpty : it->second;
    }
    bool has(const std::string& coordinate) const { return cells.count(coordinate) != 0; }
};

// "A", "B", ... for column 0, 1, ...
inline std::string columnLetter(int col) {
    std::string s;
    for (int c = col + 1; c > 0; c = (c - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
    return s;
}
inline std::string cellName(int col, int row) { return columnLetter(col) + std::to_string(row); }

inline std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t p = 0;
    for (;;) {
        auto e = line.find('\t', p);
        parts.push_back(line.substr(p, e == std::string::npos ? std::string::npos : e - p));
        if (e == std::string::npos) return parts;
        p = e + 1;
    }
}

inline std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            out += n == 'n' ? '\n' : n == 't' ? '\t' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

inline Sheet readSheet(const std::filesystem::path& file) {
    Sheet sh;
    TempDir io;
    const std::string cmd = "'" TOLVERA_PYTHON "' '" TOLVERA_SHEET_READER "' '" + file.string() + "' >'" +
                            (io / "out").string() + "' 2>'" + (io / "err").string() + "'";
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(rc, 0) << readBytes(io / "err");
    std::istringstream in(readBytes(io / "out"));
    for (std::string line; std::getline(in, line);) {
        auto f = splitTabs(line);
        if (f[0] == "sheet") sh.title = f[1];
        else if (f[0] == "freeze") sh.freeze = f[1];
        else if (f[0] == "width") sh.widths[f[1]] = std::stod(f[2]);
        else if (f[0] == "cell") {
            SheetCell c;
            c.type = f[2][0];
            c.format = f[3];
            c.text = unescape(f[4]);
            if (c.type == 'n') c.number = std::stod(f[4]);
            if (c.type == 'f' && f.size() > 5 && f[5] != "None") c.number = std::stod(f[5]);
            sh.cells[f[1]] = c;
        }
    }
    return sh;
}

} // namespace tolvera::test
