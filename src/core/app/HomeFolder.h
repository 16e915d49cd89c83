#pragma once
#include <optional>
#include <string>

namespace odrik {

// The folder that holds everything the program keeps: Odrik.ini, trip.db, data/ (the catalogue),
// Language/, help/, style/report/, tmp/ and the plot settings. It stands where a Windows install
// had its program folder.
struct HomeFolder {
    std::string dir;  // no trailing separator

    std::string ConfigPath() const { return dir + "/Odrik.ini"; }
    std::string TripDatabasePath() const { return dir + "/trip.db"; }
    std::string CataloguePath(const std::string& fileName) const { return dir + "/data/" + fileName; }
    std::string LanguagePath(const std::string& fileName) const { return dir + "/Language/" + fileName; }
    std::string HelpPath(const std::string& fileName) const { return dir + "/help/" + fileName; }
    std::string ReportTemplateDir() const { return dir + "/style/report/"; }
    std::string TmpDir() const { return dir + "/tmp"; }
    std::string WithSeparator() const { return dir + "/"; }
};

// The folder of the running program file.
std::string ExecutableDirectory();

// The installed shared data (catalogue, help, report templates, translations): ODRIK_SHARE_DIR
// when set, else <executable folder>/../share/odrik.
std::string ShareDirectory();

// Resolves the home folder, first match wins: `explicitHome` (--home), ODRIK_HOME, the
// executable's folder when it holds an Odrik.ini (a portable install), $XDG_DATA_HOME/odrik
// (~/.local/share/odrik). The folder is created when missing and seeded from the shared data with
// whatever it lacks; nothing present is overwritten. Nothing on failure, with `error` saying why.
[[nodiscard]] std::optional<HomeFolder> ResolveHomeFolder(const std::string& explicitHome, std::string& error);

}  // namespace odrik
