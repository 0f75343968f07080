#pragma once

#include <QString>

#include <exception>
#include <string>

// A failure that ends an operation and is shown to the user in the general
// error box. Carries the German message of that box.
class MessageError : public std::exception {
public:
    explicit MessageError(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};
