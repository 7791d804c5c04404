/*
 * Composes a mail as RFC 5322 text and hands it on by one of two routes: a file in the spool
 * folder when no command is configured, otherwise the standard input of a child process. send()
 * builds the text once and then picks the route, so both routes carry the same mail. The name it
 * makes is the left part of the Message-ID and, in the spool, the file name too. Sending changes
 * no member, since the three settings are fixed at construction.
 */
#include "mailer.h"

#include "data_folder.h"

#include <sodium.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace tovix_service {

namespace {

// Standard alphabet with padding, the form that the "B" encoding of a header's encoded word
// requires.
std::string base64(const std::string& bytes)
{
    // The macro's length includes the terminating zero: 5 bytes need 8 characters plus 1, so 9.
    // The resize below cuts that zero off again.
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::string random_hex(std::size_t bytes)
{
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    // sodium_bin2hex also writes a terminating zero, hence the extra place and the pop_back: 8
    // bytes give 17 places and 16 digits.
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
    hex.pop_back();
    return hex;
}

// Existing carriage returns are dropped and one is put before each newline, so "a\nb" and "a\r\nb"
// both come out as "a\r\nb" and no line end is doubled.
std::string with_crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        if (c != '\r')
            out += c;
    }
    return out;
}

}  // namespace

std::string compose_mail(const std::string& from, const std::string& to, const std::string& subject,
                         const std::string& body, std::time_t now, const std::string& messageId)
{
    char date[64];
    std::tm utc{};
    // Broken down in UTC, which is what makes the fixed +0000 in the format true.
    gmtime_r(&now, &utc);
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    std::string mail;
    mail += "From: " + from + "\r\n";
    mail += "To: " + to + "\r\n";
    mail += "Subject: =?UTF-8?B?" + base64(subject) + "?=\r\n";
    mail += std::string("Date: ") + date + "\r\n";
    mail += "Message-ID: <" + messageId + ">\r\n";
    mail += "MIME-Version: 1.0\r\n";
    mail += "Content-Type: text/plain; charset=UTF-8\r\n";
    mail += "Content-Transfer-Encoding: 8bit\r\n";
    mail += "\r\n";
    mail += with_crlf(body);
    return mail;
}

Mailer::Mailer(std::filesystem::path spool, std::string sendmailCommand, std::string from)
    : spool_(std::move(spool)), command_(std::move(sendmailCommand)), from_(std::move(from))
{
}

void Mailer::send(const std::string& to, const std::string& subject, const std::string& body) const
{
    // The random half keeps two mails of the same second apart.
    const std::string name = std::to_string(std::time(nullptr)) + "-" + random_hex(8);
    // Without an @ the start is the string's size, so substr gives an empty string and the
    // Message-ID falls back to localhost.
    const std::string domain = from_.substr(from_.find('@') == std::string::npos ? from_.size() : from_.find('@') + 1);
    const std::string mail = compose_mail(from_, to, subject, body, std::time(nullptr),
                                          name + "@" + (domain.empty() ? "localhost" : domain));
    if (command_.empty())
        spool(mail, name);
    else
        pipe_to_command(mail);
}

void Mailer::spool(const std::string& mail, const std::string& name) const
{
    // Written under a temporary name and renamed, so a reader of the folder never sees half a mail.
    const auto partial = spool_ / (name + ".tmp");
    write_new_file(partial, mail);
    // Both names lie in the same folder, so the rename swaps the name in one step.
    std::filesystem::rename(partial, spool_ / (name + ".eml"));
}

void Mailer::pipe_to_command(const std::string& mail) const
{
    // The command is the operator's setting, split on blanks and run without a shell.
    std::vector<std::string> words;
    std::istringstream in(command_);
    for (std::string word; in >> word;)
        words.push_back(word);
    std::vector<char*> argv;
    // These pointers reach into the strings of words, which must not change until the spawn is
    // done.
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int fds[2];
    // Close-on-exec keeps the child from holding the write end itself, which would stop it from
    // ever seeing the end of its input.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on standard input does not inherit close-on-exec, so it survives into the
    // command.
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    // posix_spawnp returns the error number instead of setting errno, so rc goes to strerror.
    if (rc != 0) {
        ::close(fds[1]);
        throw std::runtime_error("cannot start " + words[0] + ": " + std::strerror(rc));
    }
    std::size_t written = 0;
    // A pipe may take only part of the mail at once, so the loop goes on from what was written.
    // With SIGPIPE ignored by main, a command that quits early makes write fail and ends the loop.
    while (written < mail.size()) {
        const ssize_t n = ::write(fds[1], mail.data() + written, mail.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += std::size_t(n);
    }
    ::close(fds[1]);
    // The write end is closed before this wait, because a command reading to end of input would
    // otherwise never exit. Waiting also reaps the child.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Success needs both: every byte taken and a normal exit with status 0.
    if (written < mail.size() || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(words[0] + " did not accept the mail");
}

}  // namespace tovix_service
