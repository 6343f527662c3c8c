#pragma once
// A laid-out page read back as a person reads it: lines top to bottom,
// each line's texts left to right.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "shell/report_page.h"

namespace tolvera::test {

// The texts of `page` on one line (same top) joined by " | ", top to bottom;
// only the monospaced ones (the values) when `valuesOnly`.
inline std::vector<std::string> pageLines(const report::Page& page, bool valuesOnly = false) {
    std::map<long, std::vector<const report::Text*>> rows;
    for (const report::Text& t : page.texts) {
        const bool mono = t.face == report::Face::Mono || t.face == report::Face::MonoBold;
        if (valuesOnly && !mono) continue;
        rows[std::lround(t.box.y * 10)].push_back(&t);
    }
    std::vector<std::string> out;
    for (auto& [y, texts] : rows) {
        std::sort(texts.begin(), texts.end(), [](auto* a, auto* b) { return a->box.x < b->box.x; });
        std::string line;
        for (const report::Text* t : texts) line += (line.empty() ? "" : " | ") + t->text;
        out.push_back(line);
    }
    return out;
}

// Every text of the page.
inline std::vector<std::string> pageTexts(const report::Page& page) {
    std::vector<std::string> out;
    for (const report::Text& t : page.texts) out.push_back(t.text);
    return out;
}

inline bool hasText(const report::Page& page, const std::string& text) {
    auto all = pageTexts(page);
    return std::find(all.begin(), all.end(), text) != all.end();
}

} // namespace tolvera::test
