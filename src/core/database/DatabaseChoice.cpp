/*
 * Decides where this run's trip database is and screens connection strings before anything
 * connects. NamesServer tells a server connection string from a file path by its URI prefix or
 * keywords. HoldsPassword uses libpq's own parser to look for a non-empty password. ChooseDatabase
 * applies both to the command-line option or to the settings, and gives either a DatabaseChoice or
 * an error message.
 */
#include "core/database/DatabaseChoice.h"

#include <libpq-fe.h>

#include <cstring>

#include "core/app/Messages.h"
#include "core/base/TextCompare.h"

namespace odrik {

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool HasKeyword(const std::string& text, const char* keyword) {
    for (size_t at = text.find(keyword); at != std::string::npos; at = text.find(keyword, at + 1)) {
        // A keyword counts only at the start or after a space or tab, so "myhost=x" names no host
        // while "a=1 host=x" does.
        if (at == 0 || text[at - 1] == ' ' || text[at - 1] == '\t') return true;
    }
    return false;
}

}  // namespace

bool NamesServer(const std::string& text) {
    return StartsWith(text, "postgresql://") || StartsWith(text, "postgres://") || HasKeyword(text, "host=") ||
           HasKeyword(text, "dbname=");
}

bool HoldsPassword(const std::string& connection) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connection.c_str(), &error);
    PQfreemem(error);
    // A string libpq cannot parse is refused later, when it connects; a password in it still counts.
    if (!options) return HasKeyword(connection, "password");
    bool found = false;
    // libpq ends the option array with an entry whose keyword is null; a password that is given
    // but empty does not count.
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        if (std::strcmp(option->keyword, "password") == 0 && option->val && *option->val) found = true;
    }
    PQconninfoFree(options);
    return found;
}

std::optional<DatabaseChoice> ChooseDatabase(const std::string& engineSetting, const std::string& connectionSetting,
                                             const std::string& option, const std::string& homeFilePath,
                                             std::string& error) {
    DatabaseChoice choice;
    // The option's kind comes from its text alone, and Engine= is ignored; an option that names no
    // server is taken as a file path.
    if (!option.empty()) {
        choice.engine = NamesServer(option) ? SqlEngineKind::PostgreSQL : SqlEngineKind::SQLite;
        choice.connection = option;
    } else if (engineSetting.empty() || EqualIgnoringCase(engineSetting, "SQLite")) {
        choice.connection = connectionSetting.empty() ? homeFilePath : connectionSetting;
    } else if (EqualIgnoringCase(engineSetting, "PostgreSQL")) {
        if (connectionSetting.empty()) {
            error = Msg(2601);
            return std::nullopt;
        }
        choice.engine = SqlEngineKind::PostgreSQL;
        choice.connection = connectionSetting;
    } else {
        error = MsgWith(2602, {engineSetting});
        return std::nullopt;
    }
    // This runs after either source, so a password in --database is refused just like one in the
    // settings.
    if (choice.engine == SqlEngineKind::PostgreSQL && HoldsPassword(choice.connection)) {
        error = Msg(2600);
        return std::nullopt;
    }
    return choice;
}

}  // namespace odrik
