/*
 * Builds the texts of the model's errors and turns caught errors into messages. ErrorValue reduces
 * an offending value to text at construction, so an error does not depend on the value's lifetime.
 * ArgumentError and StateError compose their full text in toString and cache it as UTF-8 for
 * what(). Callers catching an error use errorText for the full form or userErrorMessage for the
 * shorter one.
 */
#include "utils/errors.h"

#include "utils/number_text.h"
#include "utils/text.h"

namespace veltrion {

ErrorValue::ErrorValue(std::nullptr_t) : present_(true), text_(QStringLiteral("null")) {}

ErrorValue::ErrorValue(const QString& text) : present_(true), text_(u'"' + text + u'"') {}

// Without this overload a string literal would convert to bool and print as "true".
ErrorValue::ErrorValue(const char* text) : ErrorValue(QString::fromUtf8(text)) {}

ErrorValue::ErrorValue(double number) : present_(true), text_(doubleToText(number)) {}

ErrorValue::ErrorValue(int number) : present_(true), text_(QString::number(number)) {}

ErrorValue::ErrorValue(long number) : present_(true), text_(QString::number(number)) {}

ErrorValue::ErrorValue(long long number) : present_(true), text_(QString::number(number)) {}

ErrorValue::ErrorValue(unsigned number) : present_(true), text_(QString::number(number)) {}

ErrorValue::ErrorValue(unsigned long number) : present_(true), text_(QString::number(number)) {}

ErrorValue::ErrorValue(unsigned long long number) : present_(true), text_(QString::number(number)) {}

ErrorValue::ErrorValue(bool flag)
    : present_(true), text_(flag ? QStringLiteral("true") : QStringLiteral("false")) {}

// Unlike the text constructors, this adds no quotes.
ErrorValue ErrorValue::raw(const QString& text) {
    ErrorValue value;
    value.present_ = true;
    value.text_ = text;
    return value;
}

// The pointer refers to the cached string and is valid as long as the error object lives; nothing
// is allocated here.
const char* ModelError::what() const noexcept { return utf8_.c_str(); }

// Calls the virtual toString, so it must run in the body of the concrete class's constructor, once
// its members are set. In the base constructor toString would still be pure virtual.
void ModelError::cacheText() { utf8_ = toString().toStdString(); }

ArgumentError::ArgumentError(std::optional<QString> name, QString message, ErrorValue value)
    : name_(std::move(name)), message_(std::move(message)), value_(std::move(value)) {
    cacheText();
}

// With name "title", message "Must not be blank." and an empty text this gives: Invalid argument
// (title): Must not be blank.: "".
QString ArgumentError::toString() const {
    QString text = QStringLiteral("Invalid argument");
    if (name_) text += QStringLiteral(" (") + *name_ + u')';
    text += QStringLiteral(": ") + message_;
    if (value_.hasValue()) text += QStringLiteral(": ") + value_.text();
    return text;
}

StateError::StateError(QString message) : message_(std::move(message)) { cacheText(); }

QString StateError::toString() const { return QStringLiteral("Bad state: ") + message_; }

QString errorText(const std::exception& error) {
    if (auto* model = dynamic_cast<const ModelError*>(&error)) return model->toString();
    return QString::fromUtf8(error.what());
}

// Rethrowing gives access to the type behind the pointer, which must not be null. The specific
// handlers must stay before std::exception, which would otherwise catch them first.
QString userErrorMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ArgumentError& argumentError) {
        return argumentError.message();
    } catch (const StateError& stateError) {
        return stateError.message();
    } catch (const std::exception& other) {
        return errorText(other);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// Returns the caller's own object, not a copy, so a result from a temporary must not be kept by
// reference.
const QString& requireNotBlank(const QString& value, QStringView name) {
    if (isBlank(value)) throw ArgumentError(name.toString(), QStringLiteral("Must not be blank."), value);
    return value;
}

}  // namespace veltrion
