/*
 * Creates and reads the folder a service runs from: its settings, a text with table limits, a
 * secret key and a lock that keeps a second process out. The create step writes just the files
 * that are missing, so it can run again over a folder in use. Reading the settings is strict, and
 * a bad line stops it with the file and line number, while reading the table limits is lenient and
 * falls back to defaults. Both go through the same whole-file reader and the same trimming of
 * lines. A process that means to serve takes the lock and holds it for as long as the returned
 * object lives.
 */
#include "data_folder.h"

#include "client_address.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace tovix_service {

namespace fs = std::filesystem;

namespace {

// Strips blanks, tabs and carriage returns from both ends, so a file saved with CRLF line ends
// reads the same as one with LF. The newline itself is already taken off by std::getline.
std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    // Text of blanks alone has no first character to keep; without this return, substr would be
    // called with npos and throw.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Builds the text of a new settings file from the four values chosen at creation; the other values
// are fixed text. Those repeat the defaults of the Settings struct, so a line deleted by the
// operator changes nothing, and a default changed in one place needs the same change in the other.
// A key written here must also be known to readSettings, which refuses a file with an unknown one.
std::string settings_text(const std::string& publicUrl, const std::string& passwordCost, const std::string& database,
                          std::int64_t rechargeHours)
{
    return "# tovix-service settings; a later line overrides an earlier one.\n"
           "public_url = " +
           publicUrl +
           "\n"
           "# argon2id strength of stored passwords: interactive, moderate, or minimum (tests only)\n"
           "password_cost = " +
           passwordCost +
           "\n"
           "# workers that run the requests' handlers; connections themselves hold no thread\n"
           "threads = 16\n"
           "# command that reads one mail (with its headers) on its input, e.g. /usr/sbin/sendmail -t -i;\n"
           "# empty: mails are written to the spool folder\n"
           "sendmail =\n"
           "mail_from = tovix-service@localhost\n"
           "reset_code_seconds = 900\n"
           "reset_code_interval_seconds = 60\n"
           "reset_code_attempts = 5\n"
           "# password-change codes one member may be sent in 24 hours\n"
           "reset_codes_per_day = 5\n"
           "# failed passwords of one member from one client address before each further one doubles\n"
           "# the wait (1, 2, 4 ... seconds, at most login_delay_max_seconds)\n"
           "login_failures_allowed = 5\n"
           "login_delay_max_seconds = 3600\n"
           "verified_password_seconds = 300\n"
           "# password checks not yet known to pass: waiting or running from one client address, and in\n"
           "# all; a check that finds no room is answered as a wrong password at once\n"
           "password_checks_per_address = 2\n"
           "password_checks_waiting = 16\n"
           "# failed passwords of one member from all addresses in an hour, after which only the\n"
           "# addresses it signed in from before may try its password\n"
           "member_failures_allowed = 20\n"
           "# requests of one client address per hour\n"
           "registrations_per_address_hour = 20\n"
           "password_changes_per_address_hour = 20\n"
           "id_checks_per_address_hour = 60\n"
           "# registrations and password changes are refused at once while this many hashings wait\n"
           "hash_queue_limit = 2\n"
           "# a member's moves between wallet and game coins wait this long after the table's last coup\n"
           "table_active_seconds = 120\n"
           "# hours between two recharges of one member (0: whenever the game coins run out)\n"
           "recharge_hours = " +
           std::to_string(rechargeHours) +
           "\n"
           "# days each coup stays on the record (tovix-service member coups)\n"
           "coup_days = 30\n"
           "# addresses of the proxies in front (e.g. 127.0.0.1 for nginx on this host), separated by\n"
           "# blanks; only their X-Forwarded-For names the client. Empty: no proxy is trusted\n"
           "trusted_proxy =\n"
           "# open connections: from one address (trusted proxies are not counted), and in all\n"
           "connections_per_address = 64\n"
           "max_connections = 1000\n"
           "# seconds a connection has to send a whole request, and may stay idle between two\n"
           "request_seconds = 5\n"
           "# access.log starts anew past this size; the older files are kept as access.log.1 ...\n"
           "access_log_bytes = 10485760\n"
           "access_log_files = 5\n"
           "# days the moves, bankroll reports and transfers are kept, and the code mails of the spool\n"
           "history_days = 90\n"
           "spool_days = 2\n"

           "# empty: tovix.sqlite3 in this folder; postgresql://USER@HOST:PORT/DB: that database, which\n"
           "# several hosts may share\n"
           "database = " +
           database +
           "\n"
           "# connections to that database this host keeps open at most (the database's max_connections\n"
           "# must cover every host's, plus a few for its administrators)\n"
           "database_connections = 16\n"
           "# 1: each statement is prepared once per connection; 0: parsed each time it runs (behind a\n"
           "# pooler that keeps no prepared statements, such as PgBouncer in transaction mode before 1.21)\n"
           "database_prepared_statements = 1\n";
}

std::string configuration_text(const std::string& publicUrl)
{
    // Program name, script base, close page (5 characters or fewer: none), minimum bet,
    // maximum bet, maximum side bet, recharge amount, latest version, download page, contact.
    return "토빅스 Tovix\n" + publicUrl + "\nnone\n1000\n1000000\n1000000\n1000000\nversion 1.8\n" + publicUrl +
           "/\n문의: 서비스 운영자에게 메일로 연락해 주세요.\n";
}

// Accepts a whole number of 0 or more that fills the entire value, and otherwise throws with the
// file and line.
std::int64_t to_integer(const std::string& value, const fs::path& file, int line)
{
    // std::stoll throws on text without a number and on one too large for long long; both are
    // swallowed here so that they end in the same message as the cases below.
    try {
        std::size_t used = 0;
        const long long number = std::stoll(value, &used);
        // std::stoll stops quietly at the first character it can't use: for "15m" it returns 15
        // with used at 2, and the comparison with the size of 3 turns that into an error.
        if (used == value.size() && number >= 0)
            return number;
    } catch (const std::exception&) {
    }
    throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": not a whole number: " + value);
}

// Both ends are allowed values. Unlike the settings that are silently capped with std::min, a
// number outside the range is refused, so the operator learns of it at once.
std::int64_t in_range(const std::string& value, const fs::path& file, int line, std::int64_t low, std::int64_t high)
{
    const std::int64_t number = to_integer(value, file, line);
    if (number < low || number > high)
        throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + value + " is not from " +
                                 std::to_string(low) + " to " + std::to_string(high));
    return number;
}

// Splits the value at blanks and stores each address in the form canonical_address gives it, so
// that different spellings of one address compare equal later. An empty value gives an empty list,
// and one bad word refuses the whole line.
std::vector<std::string> addresses(const std::string& value, const fs::path& file, int line)
{
    std::vector<std::string> found;
    std::istringstream words(value);
    for (std::string word; words >> word;) {
        const auto address = canonical_address(word);
        if (!address)
            throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": not an IP address: " + word);
        found.push_back(*address);
    }
    return found;
}

}  // namespace

// Closing the descriptor is what gives up the flock taken in lockForServing. The class can't be
// copied, since a second owner would close the same descriptor number again.
FolderLock::~FolderLock()
{
    ::close(fd_);
}

// Returns the bytes unchanged, zero bytes included, which the binary key file relies on. A file
// that can't be opened throws; an empty one gives an empty string.
std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Returns only after the whole content is written and flushed to disk.
void write_new_file(const fs::path& path, const std::string& content)
{
    // O_EXCL makes the check for an existing file and its creation one step, so two processes
    // can't both create it. The mode 0600 applies from the first moment, so the secret key is at
    // no time readable by other users, and O_CLOEXEC keeps the descriptor out of started programs.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path.string() + ": " + std::strerror(errno));
    std::size_t written = 0;
    while (written < content.size()) {
        // A write may take fewer bytes than asked. If 4096 of 5000 bytes go out, the next round
        // starts at offset 4096 and asks for the remaining 904.
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        // A signal that arrives before any byte was written is no failure; the same piece is tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
        }
        written += std::size_t(n);
    }
    // fsync comes first because it needs the open descriptor, and because write alone may leave
    // the data in the system's cache, where a power loss would drop it.
    if (::fsync(fd) != 0 || ::close(fd) != 0)
        throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
}

// Each item is checked for on its own, so a folder that lost one file gets just that one back. The
// arguments matter only when the settings or configuration text are written anew; they don't alter
// existing files.
void DataFolder::create(const std::string& publicUrl, const std::string& passwordCost, const std::string& database,
                        std::int64_t rechargeHours) const
{
    // Rights are narrowed only on a folder made here, never on one the operator already had.
    if (fs::create_directories(root_))
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::replace);
    // Comes after the root folder's step: this call would create the root as well, and the test
    // above would then find it existing and leave its rights as they were.
    fs::create_directories(spool());
    if (!fs::exists(settingsFile()))
        write_new_file(settingsFile(), settings_text(publicUrl, passwordCost, database, rechargeHours));
    if (!fs::exists(configurationText()))
        write_new_file(configurationText(), configuration_text(publicUrl));
    // An existing key must stay, because hashes made under it can't be matched with any other key.
    if (!fs::exists(secretKeyFile())) {
        std::string key(32, '\0');
        randombytes_buf(key.data(), key.size());
        write_new_file(secretKeyFile(), key);
    }
}

// Starts from the defaults of Settings and overwrites a field for each key found, so missing keys
// keep their default and the last of several equal keys wins. For trusted_proxy that means the
// later list replaces the earlier one rather than adding to it.
Settings DataFolder::readSettings() const
{
    const fs::path file = settingsFile();
    std::istringstream in(read_file(file));
    Settings settings;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        // Counted before blank and comment lines are skipped, so the number in an error message is
        // the one an editor shows.
        ++line;
        text = trim(text);
        // A comment has to start its line. A # further on belongs to the value, as in "threads =
        // 16 # few", which is refused as not a whole number.
        if (text.empty() || text.front() == '#')
            continue;
        // The first equals sign divides the line, so a value may contain more of them, such as a
        // database address ending in "?sslmode=require".
        const auto equals = text.find('=');
        if (equals == std::string::npos)
            throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": expected key = value");
        const std::string key = trim(text.substr(0, equals));
        const std::string value = trim(text.substr(equals + 1));
        // Numbers are treated in three ways below: some are taken as they are, some are capped,
        // and some must lie in a range. For example threads = 1 becomes 2 and 1000 becomes 256,
        // while max_connections = 0 stops the reading with an error. The chain ends in an error
        // for unknown keys, so a misspelt setting doesn't go unnoticed.
        if (key == "public_url")
            settings.publicUrl = value;
        else if (key == "password_cost") {
            // Checked here, where the line number is still known, instead of when the value is
            // first used.
            if (value != "interactive" && value != "moderate" && value != "minimum")
                throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": unknown password_cost");
            settings.passwordCost = value;
        } else if (key == "threads")
            settings.threads = int(
                std::min<std::int64_t>(std::max<std::int64_t>(to_integer(value, file, line), 2), 256));
        else if (key == "sendmail")
            settings.sendmail = value;
        else if (key == "mail_from")
            settings.mailFrom = value;
        else if (key == "reset_code_seconds")
            settings.resetCodeSeconds = to_integer(value, file, line);
        else if (key == "reset_code_interval_seconds")
            settings.resetCodeIntervalSeconds = to_integer(value, file, line);
        else if (key == "reset_code_attempts")
            settings.resetCodeAttempts = int(std::min<std::int64_t>(to_integer(value, file, line), 100));
        else if (key == "login_failures_allowed")
            settings.loginFailuresAllowed = int(std::min<std::int64_t>(to_integer(value, file, line), 1000));
        else if (key == "reset_codes_per_day")
            settings.resetCodesPerDay = int(std::min<std::int64_t>(to_integer(value, file, line), 1000));
        else if (key == "login_delay_max_seconds")
            settings.loginDelayMaxSeconds = to_integer(value, file, line);
        else if (key == "login_lock_seconds")
            to_integer(value, file, line);  // of older data folders; the waits grow instead of locking the id
        else if (key == "registrations_per_address_hour")
            settings.registrationsPerAddressHour = int(std::min<std::int64_t>(to_integer(value, file, line), 1000000));
        else if (key == "password_changes_per_address_hour")
            settings.passwordChangesPerAddressHour = int(
                std::min<std::int64_t>(to_integer(value, file, line), 1000000));
        else if (key == "password_checks_per_address")
            settings.passwordChecksPerAddress = int(in_range(value, file, line, 1, 1000));
        else if (key == "password_checks_waiting")
            settings.passwordChecksWaiting = int(in_range(value, file, line, 1, 10000));
        else if (key == "member_failures_allowed")
            settings.memberFailuresAllowed = int(in_range(value, file, line, 1, 1000000));
        else if (key == "id_checks_per_address_hour")
            settings.idChecksPerAddressHour = int(in_range(value, file, line, 1, 1000000));
        else if (key == "history_days")
            settings.historyDays = in_range(value, file, line, 1, 100000);
        else if (key == "spool_days")
            settings.spoolDays = in_range(value, file, line, 1, 100000);
        else if (key == "hash_queue_limit")
            settings.hashQueueLimit = int(std::min<std::int64_t>(to_integer(value, file, line), 100000));
        else if (key == "table_active_seconds")
            settings.tableActiveSeconds = to_integer(value, file, line);
        else if (key == "recharge_hours")
            settings.rechargeHours = in_range(value, file, line, 0, 24 * 366);
        else if (key == "coup_days")
            settings.coupDays = in_range(value, file, line, 0, 36600);
        else if (key == "database")
            settings.database = value;
        else if (key == "database_connections")
            settings.databaseConnections = int(in_range(value, file, line, 1, 10000));
        else if (key == "database_prepared_statements")
            settings.databasePreparedStatements = in_range(value, file, line, 0, 1) == 1;
        else if (key == "verified_password_seconds")
            settings.verifiedPasswordSeconds = to_integer(value, file, line);
        else if (key == "trusted_proxy")
            settings.trustedProxies = addresses(value, file, line);
        else if (key == "connections_per_address")
            settings.connectionsPerAddress = int(in_range(value, file, line, 1, 100000));
        else if (key == "max_connections")
            settings.maxConnections = int(in_range(value, file, line, 1, 100000));
        else if (key == "request_seconds")
            settings.requestSeconds = in_range(value, file, line, 1, 3600);
        else if (key == "access_log_bytes")
            settings.accessLogBytes = in_range(value, file, line, 4096, std::int64_t(1) << 40);
        else if (key == "access_log_files")
            settings.accessLogFiles = int(in_range(value, file, line, 1, 1000));
        else
            throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": unknown setting " + key);
    }
    return settings;
}

std::string DataFolder::secretKey() const
{
    std::string key = read_file(secretKeyFile());
    // The file holds raw bytes, so an edit or a copy that adds a newline makes 33 and is refused,
    // rather than quietly used as a different key.
    if (key.size() != 32)
        throw std::runtime_error(secretKeyFile().string() + " must hold 32 bytes");
    return key;
}

std::string DataFolder::configurationTextContent() const
{
    return read_file(configurationText());
}

// The lock lies on the open descriptor, not in the file's existence. The file may therefore stay
// behind after a stop or crash, and the system frees the lock when the process ends.
FolderLock DataFolder::lockForServing() const
{
    const int fd = ::open(lockFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot open " + lockFile().string() + ": " + std::strerror(errno));
    // LOCK_NB makes a second process fail at once instead of waiting for the first one to finish.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved because close may overwrite errno before the cause is examined.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            throw std::runtime_error("another tovix-service is already serving " + root_.string());
        throw std::runtime_error("cannot lock " + lockFile().string() + ": " + std::strerror(error));
    }
    return FolderLock(fd);
}

// Reads the configuration text again on each call, so an edit by the operator counts from the next
// call on, without a restart.
TableLimits DataFolder::tableLimits() const
{
    TableLimits limits;
    std::vector<std::string> lines;
    try {
        std::istringstream in(configurationTextContent());
        std::string line;
        while (std::getline(in, line))
            lines.push_back(trim(line));
    } catch (const std::exception&) {
        // Nothing has been stored in limits yet, so this returns the defaults.
        return limits;
    }
    std::int64_t* fields[] = {&limits.minbet, &limits.maxbet, &limits.maxbet2, &limits.recharge};
    for (std::size_t i = 0; i < 4; ++i) {
        // A shorter text leaves the remaining fields at their defaults: with 5 lines, i = 0 and 1
        // are read and i = 2 stops, as 5 <= 5.
        if (lines.size() <= 3 + i)
            break;
        // An unreadable amount costs only its own field, and the lines after it are still read.
        if (const auto value = parse_coins(lines[3 + i]))
            *fields[i] = *value;
    }
    return limits;
}

}  // namespace tovix_service
