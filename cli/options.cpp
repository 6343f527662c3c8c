/*
 * Splits a command's arguments into name and value pairs and turns the values into numbers and
 * dates. The constructor stops at the first fault and keeps its text, so a command has to look at
 * error() before it uses any value. The company and date readers report through the same text:
 * they return nullopt, and the caller passes error() on to badArguments. That prints the reason
 * with the usage line and supplies exit code 2.
 */
#include "cli/options.h"

#include <cctype>
#include <iostream>

namespace tolvera::cli {

int badArguments(const std::string& name, const std::string& usage, const std::string& why) {
    std::cerr << "tolvera-cli " << name << ": " << why << "\n"
              << "usage: tolvera-cli " << usage << "\n";
    return 2;
}

std::string upper(std::string s) {
    // toupper is undefined for negative values, which bytes of UTF-8 letters can be where char is
    // signed; hence the cast to unsigned char.
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::optional<long long> wholeNumber(const std::string& s, long long max) {
    // Ten digits at most keep v far below the limit of long long, so the sum below cannot
    // overflow. Leading zeros count as digits: "007" gives 7, but eleven zeros are refused.
    if (s.empty() || s.size() > 10) return std::nullopt;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    // The length alone is not enough: 2147483648 has ten digits and is still refused as a company
    // code.
    if (v > max) return std::nullopt;
    return v;
}

Options::Options(const std::vector<std::string>& args, std::initializer_list<const char*> names)
    : Options(args, names, {}) {}

Options::Options(const std::vector<std::string>& args, std::initializer_list<const char*> names,
                 std::initializer_list<const char*> optional) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool known = false;
        // Names must match exactly, including case, so "--company=5" is an unknown argument.
        for (const char* n : names) known = known || a == n;
        for (const char* n : optional) known = known || a == n;
        if (!known) {
            error_ = "unknown argument \"" + a + "\"";
            return;
        }
        if (values_.count(a)) {
            error_ = a + " is given twice";
            return;
        }
        if (i + 1 >= args.size()) {
            error_ = a + " needs a value";
            return;
        }
        // Steps over the value, so the loop head only meets names. The value is taken as it
        // stands, even when it begins with dashes.
        values_[a] = args[++i];
    }
    // Only the required names are tested; for an optional one the caller asks has().
    for (const char* n : names)
        if (!values_.count(n)) {
            error_ = std::string("missing option ") + n;
            return;
        }
}

const std::string& Options::operator[](const std::string& name) const {
    // Static, because the function returns a reference that must outlive the call. A name not
    // given is not inserted either, so has() keeps telling the truth.
    static const std::string none;
    auto it = values_.find(name);
    return it == values_.end() ? none : it->second;
}

std::optional<std::int32_t> Options::company() {
    const std::string& v = (*this)["--company"];
    // The bound is the largest 32-bit signed number, so the cast below loses nothing. Zero passes
    // here.
    auto n = wholeNumber(v, 2147483647LL);
    if (!n) {
        error_ = "company \"" + v + "\" is not a company code (a whole number)";
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*n);
}

std::optional<Date> Options::date(const std::string& name) {
    const std::string& v = (*this)[name];
    auto d = Date::parseDmy(v);
    // A date that parses but is null is refused as well, so the caller gets a real date or
    // nullopt.
    if (!d || d->isNull()) {
        error_ = name + " \"" + v + "\" is not a date DD.MM.YYYY";
        return std::nullopt;
    }
    return d;
}

} // namespace tolvera::cli
