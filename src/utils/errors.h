#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace veltrion {

// The offending value of an argument error, kept as the readable text that
// users see in "Technical details" lines. Texts are quoted so that blank and
// empty values stay visible; numbers use the shortest round-trip form.
class ErrorValue {
public:
    ErrorValue() = default;  // no value
    ErrorValue(std::nullptr_t);
    ErrorValue(const QString& text);
    ErrorValue(const char* text);
    ErrorValue(double number);
    ErrorValue(int number);
    ErrorValue(long number);
    ErrorValue(long long number);
    ErrorValue(unsigned number);
    ErrorValue(unsigned long number);
    ErrorValue(unsigned long long number);
    ErrorValue(bool flag);
    template <typename T>
    ErrorValue(const std::optional<T>& value) : ErrorValue(value ? ErrorValue(*value) : ErrorValue(nullptr)) {}

    // A value whose text form is given verbatim (lists, pairs, enumeration values).
    static ErrorValue raw(const QString& text);

    bool hasValue() const { return present_; }
    const QString& text() const { return text_; }

    friend bool operator==(const ErrorValue&, const ErrorValue&) = default;

private:
    bool present_ = false;
    QString text_;
};

// Base of the model's own errors; what() is the UTF-8 text form.
class ModelError : public std::exception {
public:
    virtual QString toString() const = 0;
    const char* what() const noexcept override;

protected:
    void cacheText();

private:
    std::string utf8_;
};

// A rejected value: the argument or field path it belongs to (optional), the
// English message and the value.
class ArgumentError : public ModelError {
public:
    ArgumentError(std::optional<QString> name, QString message, ErrorValue value = {});

    const std::optional<QString>& name() const { return name_; }
    const QString& message() const { return message_; }
    const ErrorValue& value() const { return value_; }

    // "Invalid argument (name): message: value"; the name and the value
    // parts are left out when absent.
    QString toString() const override;

private:
    std::optional<QString> name_;
    QString message_;
    ErrorValue value_;
};

// An operation called in a state that does not allow it.
class StateError : public ModelError {
public:
    explicit StateError(QString message);

    const QString& message() const { return message_; }

    // "Bad state: message"
    QString toString() const override;

private:
    QString message_;
};

// The text form of any caught error, for messages that wrap another error.
QString errorText(const std::exception& error);

// The message of a caught error as users read it under a fixed first line:
// the bare message of an argument or state error, else errorText.
QString userErrorMessage(std::exception_ptr error);

// value itself when it is not blank after trimming; otherwise raises an
// ArgumentError with name, "Must not be blank." and the value.
const QString& requireNotBlank(const QString& value, QStringView name);

}  // namespace veltrion
