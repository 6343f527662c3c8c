#pragma once
// The "--name value" options of a tolvera-cli command, and the texts of the
// faults they share.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/date.h"

namespace tolvera::cli {

// Prints "tolvera-cli <name>: <why>" and "usage: tolvera-cli <usage>" on
// stderr; returns 2, the exit code of bad arguments.
int badArguments(const std::string& name, const std::string& usage, const std::string& why);

// A file label as the dictionary writes it: "kufped" is KUFPED.
std::string upper(std::string s);

// A whole number of at most ten digits, 0..max; nullopt otherwise.
std::optional<long long> wholeNumber(const std::string& s, long long max);

class Options {
public:
    // Each of `names` exactly once, each with a value, and nothing else;
    // error() says what is wrong otherwise.
    Options(const std::vector<std::string>& args, std::initializer_list<const char*> names);
    // The same, and each of `optional` at most once.
    Options(const std::vector<std::string>& args, std::initializer_list<const char*> names,
            std::initializer_list<const char*> optional);

    // Empty while all is well.
    const std::string& error() const { return error_; }
    // The value given; empty for a name not given.
    const std::string& operator[](const std::string& name) const;
    bool has(const std::string& name) const { return values_.count(name) != 0; }

    // The value of --company as a company code (a whole number).
    std::optional<std::int32_t> company();
    // The value of `name` as a date DD.MM.YYYY, not empty.
    std::optional<Date> date(const std::string& name);

private:
    std::map<std::string, std::string> values_;
    std::string error_;
};

} // namespace tolvera::cli
