#include "core/app/ReportTemplateUpgrade.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/app/IniFile.h"
#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/app/TextIds.h"

namespace fs = std::filesystem;

namespace odrik {
namespace {

// The hashes of every earlier text of each template the program has shipped. Whoever changes a
// template in data/style/report adds the hash (TemplateHash) of its text before the change here,
// so that homes seeded with that text are brought up to date too.
const std::map<std::string, std::set<unsigned long long>>& OlderTemplates() {
    static const std::map<std::string, std::set<unsigned long long>> older = {
        {"Diagnostic Detail.txt", {0x924f2607134449beULL, 0xb5033028f5c97b6aULL}},
        {"Diagnostic Summary.txt",
         {0x622cb0bc5ce68f2bULL, 0x6bfc0b5222ad6232ULL, 0xbda1be618cfe4167ULL, 0xf0cedd9e032295ddULL}},
        {"FuelEntry.txt", {0x047ff6a06d6b2f21ULL, 0x61db5b935e7052c4ULL, 0xcb2317e646ff7826ULL}},
        {"Home Summary.txt", {0x524e55f4dbb9aecaULL, 0xaeddea8f79981d8aULL}},
        {"Trip Detail Plot View.txt", {0x1d58d39885e871bcULL}},
        {"Trip Detail Report View.txt", {0x4b3971d89409c2adULL}},
        {"Trip Log Summary.txt", {0x45e7d221e4ceca94ULL, 0x6985ab20fc889489ULL}},
    };
    return older;
}

constexpr const char* kKeptSection = "Report";
constexpr const char* kKeptKey = "TemplatesKept";
constexpr char kNameSeparator = ';';

bool ReadWhole(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Puts `bytes` in place of `target` in one step: a reader never sees half a template.
bool ReplaceWhole(const fs::path& target, const std::string& bytes) {
    fs::path partial = target;
    partial += ".part" + std::to_string(getpid());
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(partial, target, ec);
    if (ec) fs::remove(partial, ec);
    return !ec;
}

std::set<std::string> SplitNames(const std::string& text) {
    std::set<std::string> names;
    std::istringstream in(text);
    for (std::string name; std::getline(in, name, kNameSeparator);) {
        if (!name.empty()) names.insert(name);
    }
    return names;
}

std::string JoinNames(const std::set<std::string>& names, const std::string& separator) {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : separator) + name;
    return joined;
}

}  // namespace

unsigned long long TemplateHash(const std::string& bytes) {
    unsigned long long hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

void UpgradeReportTemplates(const HomeFolder& home, Reporter& reporter) {
    const fs::path installed = fs::path(ShareDirectory()) / "style" / "report";
    const fs::path own = fs::path(home.ReportTemplateDir()).parent_path();  // without its trailing separator
    std::error_code ec;
    if (fs::equivalent(installed, own, ec)) return;  // a portable install reads the installed ones
    std::set<std::string> edited;
    for (const auto& [name, hashes] : OlderTemplates()) {
        std::string current, theirs;
        if (!ReadWhole(installed / name, current) || !ReadWhole(own / name, theirs) || theirs == current) continue;
        if (hashes.count(TemplateHash(theirs)) != 0) {
            if (!ReplaceWhole(own / name, current)) {
                reporter.ShowMessage(MsgWith(text::kTemplateNotUpgraded, {(own / name).string()}));
            }
        } else if (theirs.find("msg:") == std::string::npos) {
            edited.insert(name);
        }
    }
    const IniFile settings(home.ConfigPath());
    const std::set<std::string> said = SplitNames(settings.ReadText(kKeptSection, kKeptKey, "", 4096));
    std::set<std::string> unsaid;
    std::set_difference(edited.begin(), edited.end(), said.begin(), said.end(), std::inserter(unsaid, unsaid.end()));
    if (unsaid.empty()) return;
    reporter.ShowMessage(MsgWith(text::kTemplatesKept, {own.string(), JoinNames(unsaid, ", "), installed.string()}));
    std::set<std::string> remembered = said;
    remembered.insert(unsaid.begin(), unsaid.end());
    // Not kept: the note comes again at the next start, which is better than never.
    (void)settings.WriteText(kKeptSection, kKeptKey, JoinNames(remembered, std::string(1, kNameSeparator)));
}

}  // namespace odrik
