/*
 * Implements SqlEngine on a PostgreSQL server through libpq. Statements written with "?" are
 * renumbered, prepared once per connection and cached by their text; parameters go out as text and
 * rows come back through a PostgresCursor that reads the text values. Errors are kept in error_
 * for LastError, which Rollback keeps intact. Bulk rows go through COPY FROM STDIN. Schema
 * upgrades use a session lock, while LockKey takes a lock that is released with the transaction.
 * OpenPostgresEngine connects, then runs Start to apply the session settings, and returns nothing
 * on either failure.
 */
#include <libpq-fe.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/base/NumberText.h"
#include "core/database/SqlEngine.h"

namespace odrik {

namespace {

// A statement or a lock wait that takes longer ends with an error the user is told, instead of a
// window that waits for ever on a busy or stuck server.
constexpr const char* kSessionSettings =
    "SET statement_timeout = '120s'; SET lock_timeout = '60s'; SET client_min_messages = warning;";
// The key of the session lock held around a schema check and upgrade ("ODRK").
constexpr int64_t kSchemaLockKey = 0x4F44524B;

// Lets Result clear a PGresult on every return path, including early returns.
struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Exposes one row of a result at a time, chosen with SetRow. Every value arrives as text and is
// parsed; NULL reads as 0, 0.0 or nullptr. Pointers returned by Text stay valid only while the
// PGresult is alive.
class PostgresCursor final : public SqlCursor {
public:
    explicit PostgresCursor(const PGresult* result) : result_(result) {}
    void SetRow(int row) { row_ = row; }
    int ColumnCount() const override { return PQnfields(result_); }
    const char* ColumnName(int column) const override { return PQfname(result_, column); }
    bool IsNull(int column) const override { return PQgetisnull(result_, row_, column) != 0; }
    int64_t Int(int column) const override { return IsNull(column) ? 0 : ParseLeadingInt(Value(column)); }
    double Real(int column) const override { return IsNull(column) ? 0.0 : ParseLeadingDouble(Value(column)); }
    const char* Text(int column) const override { return IsNull(column) ? nullptr : Value(column); }

private:
    const char* Value(int column) const { return PQgetvalue(result_, row_, column); }
    const PGresult* result_;
    int row_ = 0;
};

// The statements are written with `?`; the server numbers its placeholders. A `?` inside a quoted
// text or name stays as it is.
std::string NumberPlaceholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int number = 0;
    char quote = 0;
    for (const char c : sql) {
        if (quote) {
            // A doubled quote inside a text, as in 'it''s', closes the quote and opens it again at
            // once, so the quote state still ends in the right place.
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            // Example: "a = ? AND b = '?' AND c = ?" becomes "a = $1 AND b = '?' AND c = $2".
            out += '$' + std::to_string(++number);
            continue;
        }
        out += c;
    }
    return out;
}

// A number's text as the server reads it back to the same number; a text as it is.
std::string_view FieldText(const SqlField& field, char (&number)[40]) {
    if (const auto* integer = std::get_if<int64_t>(&field)) {
        // The returned view points into the caller's buffer, so it is valid only while that buffer
        // lives.
        std::snprintf(number, sizeof number, "%lld", static_cast<long long>(*integer));
        return number;
    }
    if (const auto* real = std::get_if<double>(&field)) {
        // %.17g prints enough significant digits for the text to parse back to the same double.
        std::snprintf(number, sizeof number, "%.17g", *real);
        return number;
    }
    if (const auto* text = std::get_if<std::string_view>(&field)) return *text;
    // A NULL has no text and becomes an empty view.
    return {};
}

std::string ValueText(const SqlValue& value) {
    char number[40];
    // Copies the text out of the local buffer before that buffer goes out of scope.
    return std::string(FieldText(AsField(value), number));
}

// One field of COPY's text format: the four characters that format gives a meaning are escaped.
void AppendCopyField(std::string& line, const SqlField& field) {
    if (std::holds_alternative<std::monostate>(field)) {
        // COPY's text format writes NULL as \N, which is different from an empty text.
        line += "\\N";
        return;
    }
    char number[40];
    for (const char c : FieldText(field, number)) {
        switch (c) {
            case '\\': line += "\\\\"; break;
            case '\t': line += "\\t"; break;
            case '\n': line += "\\n"; break;
            case '\r': line += "\\r"; break;
            default: line += c;
        }
    }
}

std::string Trimmed(const char* text) {
    // libpq messages end with a newline, which is stripped here before the text is shown.
    std::string s = text ? text : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// Server notices are dropped here; client_min_messages in kSessionSettings also limits which
// notices are sent.
void IgnoreNotice(void* /*arg*/, const char* /*message*/) {}

class PostgresEngine final : public SqlEngine {
public:
    // Takes ownership of the connection, which the destructor closes.
    explicit PostgresEngine(PGconn* connection) : connection_(connection) {
        PQsetNoticeProcessor(connection_, IgnoreNotice, nullptr);
    }
    ~PostgresEngine() override { PQfinish(connection_); }
    PostgresEngine(const PostgresEngine&) = delete;
    PostgresEngine& operator=(const PostgresEngine&) = delete;

    // Must run before the engine is used; OpenPostgresEngine calls it straight after connecting.
    bool Start() { return RunScript(kSessionSettings); }

    SqlEngineKind Kind() const override { return SqlEngineKind::PostgreSQL; }
    std::string Where() const override { return std::string(PQhost(connection_)) + "/" + PQdb(connection_); }
    std::string LastError() const override { return error_; }
    bool Connected() const override { return PQstatus(connection_) == CONNECTION_OK; }

    bool Run(std::string_view sql, const std::vector<SqlValue>& params,
             const std::function<void(const SqlCursor&)>& onRow) override {
        const std::string* name = Prepare(sql);
        if (!name) return false;
        std::vector<std::string> texts;
        std::vector<const char*> values;
        texts.reserve(params.size());
        // Reserving texts up front stops push_back from reallocating, which would move the strings
        // and leave the c_str pointers in values dangling.
        values.reserve(params.size());
        for (const SqlValue& param : params) {
            texts.push_back(ValueText(param));
            // A null pointer is how libpq receives a NULL parameter.
            values.push_back(std::holds_alternative<std::monostate>(param) ? nullptr : texts.back().c_str());
        }
        // Null lengths and formats mean every parameter is sent as text; the final 0 asks for the
        // results as text.
        const Result result(PQexecPrepared(connection_, name->c_str(), static_cast<int>(values.size()), values.data(),
                                           nullptr, nullptr, 0));
        if (!Succeeded(result.get())) return false;
        // PQcmdTuples gives the count from the command tag, for example "3" after an UPDATE that
        // changed three rows.
        changedRows_ = ParseLeadingInt(PQcmdTuples(result.get()));
        // Only statements that return rows reach onRow; other statements just succeed.
        if (onRow && PQresultStatus(result.get()) == PGRES_TUPLES_OK) {
            PostgresCursor cursor(result.get());
            for (int row = 0, rows = PQntuples(result.get()); row < rows; ++row) {
                cursor.SetRow(row);
                onRow(cursor);
            }
        }
        return true;
    }

    int64_t ChangedRows() const override { return changedRows_; }

    bool RunScript(const std::string& sql) override {
        const Result result(PQexec(connection_, sql.c_str()));
        return Succeeded(result.get());
    }

    bool Begin() override { return RunScript("BEGIN"); }
    bool Commit() override {
        const Result result(PQexec(connection_, "COMMIT"));
        if (!Succeeded(result.get())) return false;
        // A transaction that had already failed answers COMMIT with a rollback, not an error.
        if (std::strcmp(PQcmdStatus(result.get()), "COMMIT") == 0) return true;
        // Sets an error text because the server reported no error for the rolled-back transaction.
        error_ = "The transaction was rolled back.";
        return false;
    }
    void Rollback() override {
        if (!Connected() || PQtransactionStatus(connection_) == PQTRANS_IDLE) return;
        // Keeps the error that caused the rollback, so the caller still reads that error and not
        // one from the rollback itself.
        const std::string kept = error_;
        // A rollback that fails too leaves nothing to undo and nothing new to tell.
        static_cast<void>(RunScript("ROLLBACK"));
        error_ = kept;
    }

    bool AppendRows(const char* table, const std::vector<const char*>& columns, const RowSource& rows) override {
        if (rows.count == 0) return true;
        std::string sql = std::string("COPY ") + table + " (";
        for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + std::string(columns[i]);
        sql += ") FROM STDIN";
        {
            const Result start(PQexec(connection_, sql.c_str()));
            // Succeeded is called only to record the error text; the result is false in either
            // case.
            if (PQresultStatus(start.get()) != PGRES_COPY_IN) return Succeeded(start.get()) && false;
        }
        std::string buffer;
        buffer.reserve(1 << 16);
        bool sent = true;
        // One field array is reused for every row; rows.fill writes one field per column into it.
        std::vector<SqlField> fields(columns.size());
        for (size_t row = 0; row < rows.count; ++row) {
            rows.fill(row, fields.data());
            for (size_t i = 0; i < fields.size(); ++i) {
                if (i) buffer += '\t';
                AppendCopyField(buffer, fields[i]);
            }
            buffer += '\n';
            // Rows are sent in chunks of about 64 KiB rather than one call per row. Once a send
            // fails, the later sends are skipped by the && short-circuit.
            if (buffer.size() >= (1 << 16)) {
                sent = sent && PQputCopyData(connection_, buffer.data(), static_cast<int>(buffer.size())) == 1;
                buffer.clear();
            }
        }
        if (!buffer.empty())
            sent = sent && PQputCopyData(connection_, buffer.data(), static_cast<int>(buffer.size())) == 1;
        // Ending with an error message makes the server fail the COPY, so none of the rows sent
        // are stored.
        sent = PQputCopyEnd(connection_, sent ? nullptr : "the rows could not be sent") == 1 && sent;
        bool ok = sent;
        // libpq needs every pending result to be read before the connection takes another command,
        // so the loop drains them all.
        while (PGresult* raw = PQgetResult(connection_)) {
            const Result result(raw);
            ok = Succeeded(result.get()) && ok;
        }
        // A server error already recorded by Succeeded is kept; otherwise the connection's message
        // explains the failed send.
        if (!sent && error_.empty()) error_ = Trimmed(PQerrorMessage(connection_));
        return ok;
    }

    // The ::bigint cast gives the text parameter its type. The transaction lock ends with the
    // transaction, while the schema lock is held for the session until UnlockSchema.
    bool LockKey(int64_t key) override { return Run("SELECT pg_advisory_xact_lock(?::bigint)", {key}, nullptr); }
    bool LockSchema() override { return Run("SELECT pg_advisory_lock(?::bigint)", {kSchemaLockKey}, nullptr); }
    void UnlockSchema() override { Run("SELECT pg_advisory_unlock(?::bigint)", {kSchemaLockKey}, nullptr); }

    bool ReadSchema(StoredSchema& schema) override {
        // The LEFT JOIN keeps a table that has no columns. Ordering by table name groups each
        // table's column rows together, so a new entry is started whenever the name changes.
        // Objects that are not base tables still set anyObject.
        return Run(
            "SELECT t.table_name, t.table_type, c.column_name FROM information_schema.tables t "
            "LEFT JOIN information_schema.columns c ON c.table_schema = t.table_schema AND c.table_name = t.table_name "
            "WHERE t.table_schema = current_schema() ORDER BY t.table_name, c.ordinal_position",
            {}, [&](const SqlCursor& row) {
                schema.anyObject = true;
                if (std::string_view(row.Text(1)) != "BASE TABLE") return;
                if (schema.tables.empty() || schema.tables.back().name != row.Text(0)) {
                    schema.tables.push_back({row.Text(0), {}, {}});
                }
                if (!row.IsNull(2)) schema.tables.back().columns.emplace_back(row.Text(2));
            });
    }

    std::string Version() override {
        std::string version;
        // Gives an empty text when the query fails.
        Run("SELECT version()", {}, [&](const SqlCursor& row) { version = row.Text(0); });
        return version;
    }

private:
    // A null result makes PQresultStatus report a fatal error. The message then comes from the
    // connection, and it is also used when the result's own message is empty.
    bool Succeeded(const PGresult* result) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return true;
        error_ = Trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(connection_));
        if (error_.empty()) error_ = Trimmed(PQerrorMessage(connection_));
        return false;
    }

    // Prepared statements belong to the session, so each engine caches them by their exact SQL
    // text. Names are numbered from the cache size, for example odrik_1 and odrik_2. The returned
    // pointer stays valid because unordered_map nodes do not move on rehash.
    const std::string* Prepare(std::string_view sql) {
        std::string key(sql);
        if (auto it = statements_.find(key); it != statements_.end()) return &it->second;
        std::string name = "odrik_" + std::to_string(statements_.size() + 1);
        const Result result(PQprepare(connection_, name.c_str(), NumberPlaceholders(sql).c_str(), 0, nullptr));
        // A failed prepare is not cached, so the next call with the same text tries again.
        if (!Succeeded(result.get())) return nullptr;
        return &statements_.emplace(std::move(key), std::move(name)).first->second;
    }

    PGconn* connection_;
    std::string error_;
    int64_t changedRows_ = 0;
    std::unordered_map<std::string, std::string> statements_;  // statement -> its prepared name
};

// The host a connection string names, for a message about it (the default socket folder when none).
std::string NamedHost(const std::string& connection) {
    // PQconninfoParse accepts both key=value and URI strings. A host entry takes precedence over
    // hostaddr.
    std::string host;
    char* error = nullptr;
    if (PQconninfoOption* options = PQconninfoParse(connection.c_str(), &error)) {
        for (PQconninfoOption* option = options; option->keyword; ++option) {
            if (option->val && *option->val &&
                (std::strcmp(option->keyword, "host") == 0 ||
                 (host.empty() && std::strcmp(option->keyword, "hostaddr") == 0)))
                host = option->val;
        }
        PQconninfoFree(options);
    }
    PQfreemem(error);
    return host.empty() ? std::string("localhost") : host;
}

}  // namespace

// Builds the error text from the named host and libpq's message. When Start fails, the engine's
// destructor closes the connection.
std::unique_ptr<SqlEngine> OpenPostgresEngine(const std::string& connection, std::string& error) {
    PGconn* handle = PQconnectdb(connection.c_str());
    if (!handle || PQstatus(handle) != CONNECTION_OK) {
        error = NamedHost(connection) + ": " + Trimmed(handle ? PQerrorMessage(handle) : "out of memory");
        PQfinish(handle);
        return nullptr;
    }
    auto engine = std::make_unique<PostgresEngine>(handle);
    if (!engine->Start()) {
        error = engine->LastError();
        return nullptr;
    }
    return engine;
}

}  // namespace odrik
