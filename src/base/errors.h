#pragma once

#include <QString>

#include <stdexcept>
#include <string>

// An error that ends the operation it happens in; the application-wide error report
// shows its message and the program goes on.
class TovixError : public std::runtime_error {
public:
    explicit TovixError(const QString& message) : std::runtime_error(message.toStdString()) {}
    // For the engine, which runs without Qt: UTF-8 text.
    explicit TovixError(const std::string& message) : std::runtime_error(message) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Text that should have held a whole number did not.
class ConversionError : public TovixError {
public:
    using TovixError::TovixError;
};

// A list was read at an index it does not have.
class ListIndexError : public TovixError {
public:
    using TovixError::TovixError;
};

// Runs `body`, then `closing` even when `body` fails; the failure then passes on.
template <class Body, class Closing>
void run_with_closing(Body&& body, Closing&& closing)
{
    try {
        body();
    } catch (...) {
        closing();
        throw;
    }
    closing();
}
