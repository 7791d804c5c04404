// Outgoing mail: one RFC 5322 file per mail in the spool folder, or a configured sendmail command.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

namespace tovix_service {

// The mail as text with CRLF line ends: headers (the subject as an encoded word), a blank line, the body.
std::string compose_mail(const std::string& from, const std::string& to, const std::string& subject,
                         const std::string& body, std::time_t now, const std::string& messageId);

class Mailer {
public:
    Mailer(std::filesystem::path spool, std::string sendmailCommand, std::string from);
    // Throws std::runtime_error when the mail could not be handed on.
    void send(const std::string& to, const std::string& subject, const std::string& body) const;

private:
    void spool(const std::string& mail, const std::string& name) const;
    void pipe_to_command(const std::string& mail) const;

    std::filesystem::path spool_;
    std::string command_;
    std::string from_;
};

}  // namespace tovix_service
