/*
 * Turns the options for company, period, e-book file and encoding into the shared selection in G1
 * and the parameters of an e-book run. ebookRun goes through selectPeriod first and then reads
 * what only an e-book needs. companyKnown takes its code as an argument and does not read G1, so
 * it can be called before or after the selection is set.
 */
#include "cli/selection_args.h"

#include <iostream>

#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "ebooks/ebook_settings.h"
#include "processing/period.h"
#include "shell/settings_file.h"

namespace tolvera::cli {

bool selectPeriod(const std::string& name, const std::string& usage, Options& opt) {
    auto bad = [&](const std::string& why) {
        badArguments(name, usage, why);
        return false;
    };
    if (!opt.error().empty()) return bad(opt.error());
    auto company = opt.company();
    if (!company) return bad(opt.error());
    auto from = opt.date("--from");
    if (!from) return bad(opt.error());
    auto to = opt.date("--to");
    if (!to) return bad(opt.error());
    if (*to < *from) return bad("the period ends (" + to->dmy() + ") before it starts (" + from->dmy() + ")");
    // G1 is written only after all three values have passed, so a refused call leaves the former
    // selection as it was.
    G1.W1_PRE = *company;
    G1.W1_DATOD = *from;
    G1.W1_DATDO = *to;
    return true;
}

bool companyKnown(const std::string& name, Station& st, std::int32_t code) {
    OpenForRun open(st.PPO);
    st.PPO.clear();
    st.PPO.U1_PRE = code;
    if (st.PPO.fetch(PPODAC::KeyU1_PRE)) return true;
    // A failed fetch can mean a missing record or a failed read. The two get different messages,
    // so that a table that cannot be read is not reported as an unknown company.
    if (st.PPO.readFailed())
        std::cerr << "tolvera-cli " << name << ": the company " << code << " could not be read from PPODAC; nothing was written\n";
    else
        std::cerr << "tolvera-cli " << name << ": Preduzeće nije pronađeno: " << code
                  << " Šifra preduzeća (no company " << code << " in PPODAC); nothing was written\n";
    return false;
}

std::optional<EbookParams> ebookRun(const std::string& name, const std::string& usage, Options& opt) {
    if (!selectPeriod(name, usage, opt)) return std::nullopt;
    auto file = wholeNumber(opt["--file"], 99);
    // The length is checked besides the value: 007 is within 0..99 as a number, but has three
    // characters.
    if (!file || opt["--file"].size() > 2) {
        badArguments(name, usage, "file number \"" + opt["--file"] + "\" must be 0..99");
        return std::nullopt;
    }
    EbookParams p;
    p.W1_BRD = static_cast<int>(*file);
    // The data folder's setting, unless the command names one.
    if (opt.has("--encoding")) {
        const auto e = parseEncoding(opt["--encoding"]);
        if (!e) {
            badArguments(name, usage, "encoding \"" + opt["--encoding"] + "\" must be utf-8 or windows-1250");
            return std::nullopt;
        }
        p.encoding = *e;
    } else {
        std::string warning;
        // A warning does not stop the run: it is printed, and the run goes on with the encoding
        // returned.
        p.encoding = savedEncoding(SettingsFile(), &warning);
        if (!warning.empty()) std::cerr << warning << "\n";
    }
    return p;
}

} // namespace tolvera::cli
