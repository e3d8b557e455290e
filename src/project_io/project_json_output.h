#pragma once

#include "utils/enum_info.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace veltrion {

// Where a file model writes its JSON, value by value in document order:
// into a document (ProjectJsonDocumentBuilder, behind every toJson) or
// straight into the compact text (ProjectJsonTextWriter, behind the
// manifest of a save and of every unsaved-changes snapshot). One writing
// function per file model serves both, so the text always is the text of
// the document.
//
// Calls must nest properly: inside an object every value follows a key().
class ProjectJsonOutput {
public:
    virtual ~ProjectJsonOutput() = default;

    virtual void beginObject() = 0;
    virtual void endObject() = 0;
    virtual void beginArray() = 0;
    virtual void endArray() = 0;
    // The name of the next member of the open object; it must stay valid
    // until the member's value is written. A repeated name replaces the
    // earlier member in a document; writers never repeat one.
    virtual void key(std::string_view name) = 0;

    virtual void null() = 0;
    virtual void boolean(bool value) = 0;
    virtual void integer(std::int64_t value) = 0;
    virtual void unsignedInteger(std::uint64_t value) = 0;
    virtual void real(double value) = 0;
    // UTF-8 text.
    virtual void string(std::string_view utf8) = 0;
    virtual void string(QStringView text) = 0;
    // A whole value, structured or not.
    virtual void json(const nlohmann::ordered_json& value) = 0;

    // An enumeration value by its name.
    template <typename E>
    void enumValue(E value) {
        string(EnumInfo<E>::names.at(static_cast<std::size_t>(value)));
    }
    template <typename E>
    void enumMember(std::string_view name, E value) {
        key(name);
        enumValue(value);
    }

    // Values of the kinds a document would give them: integers keep their
    // signedness, an absent optional is null.
    void value(std::nullptr_t) { null(); }
    void value(bool flag) { boolean(flag); }
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    void value(T number) {
        if constexpr (std::is_signed_v<T>)
            integer(number);
        else
            unsignedInteger(number);
    }
    void value(double number) { real(number); }
    void value(const QString& text) { string(QStringView(text)); }
    void value(const char* utf8) { string(std::string_view(utf8)); }
    void value(const std::string& utf8) { string(std::string_view(utf8)); }
    void value(const nlohmann::ordered_json& whole) { json(whole); }
    void value(const std::optional<QString>& text) {
        if (text)
            value(*text);
        else
            null();
    }
    void value(const std::optional<double>& number) {
        if (number)
            real(*number);
        else
            null();
    }

    template <typename T>
    void member(std::string_view name, const T& memberValue) {
        key(name);
        value(memberValue);
    }
    // A member whose value is a file model (anything with writeJson).
    template <typename Model>
    void modelMember(std::string_view name, const Model& model) {
        key(name);
        model.writeJson(*this);
    }
    // A file model or null.
    template <typename Model>
    void optionalModelMember(std::string_view name, const std::optional<Model>& model) {
        key(name);
        if (model)
            model->writeJson(*this);
        else
            null();
    }
    template <typename Element>
    void list(const std::vector<Element>& elements) {
        beginArray();
        for (const Element& element : elements) element.writeJson(*this);
        endArray();
    }
    template <typename Element>
    void listMember(std::string_view name, const std::vector<Element>& elements) {
        key(name);
        list(elements);
    }
};

// Builds the document of the written values.
class ProjectJsonDocumentBuilder final : public ProjectJsonOutput {
public:
    void beginObject() override;
    void endObject() override;
    void beginArray() override;
    void endArray() override;
    void key(std::string_view name) override;
    void null() override;
    void boolean(bool value) override;
    void integer(std::int64_t value) override;
    void unsignedInteger(std::uint64_t value) override;
    void real(double value) override;
    void string(std::string_view utf8) override;
    void string(QStringView text) override;
    void json(const nlohmann::ordered_json& value) override;

    // The finished document.
    nlohmann::ordered_json take();

private:
    // An open object gathers its members first: an ordered object copies
    // its members, subtrees included, each time it outgrows its room, so it
    // is made at its full size once the members are known.
    struct Open {
        bool isArray;
        nlohmann::ordered_json array;
        std::vector<std::pair<std::string, nlohmann::ordered_json>> members;
        std::string key;  // its name in the enclosing object
    };
    void begin(bool isArray);
    void put(nlohmann::ordered_json value);

    std::vector<Open> open_;
    std::string pendingKey_;
    nlohmann::ordered_json result_;
};

// The document of model.writeJson.
template <typename Model>
nlohmann::ordered_json buildProjectJson(const Model& model) {
    ProjectJsonDocumentBuilder builder;
    model.writeJson(builder);
    return builder.take();
}

// Writes the compact UTF-8 text of the written values, byte for byte the
// text that encodeProjectJsonUtf8 makes of their document, with its checks:
// a non-finite number or nesting deeper than maxProjectJsonDepth raise the
// same ProjectFileException at the same path.
class ProjectJsonTextWriter final : public ProjectJsonOutput {
public:
    explicit ProjectJsonTextWriter(qsizetype expectedSize = 0);

    void beginObject() override;
    void endObject() override;
    void beginArray() override;
    void endArray() override;
    void key(std::string_view name) override;
    void null() override;
    void boolean(bool value) override;
    void integer(std::int64_t value) override;
    void unsignedInteger(std::uint64_t value) override;
    void real(double value) override;
    void string(std::string_view utf8) override;
    void string(QStringView text) override;
    void json(const nlohmann::ordered_json& value) override;

    // The text written.
    QByteArray take();

private:
    struct Open {
        bool isArray;
        std::size_t count = 0;
        std::string_view key;  // the name of the latest member of an object
    };
    // The comma before a value in an array.
    void beforeValue();
    void begin(bool isArray, char bracket);
    void appendEscaped(std::string_view utf8);
    void appendEscapedByte(unsigned char byte);
    QString pathOfCurrentValue() const;

    // The text, written in place into the array that take() hands out.
    class Buffer {
    public:
        void reserve(std::size_t capacity);
        void push_back(char c) {
            if (size_ == capacity_) grow(size_ + 1);
            data_[size_++] = c;
        }
        void append(const char* text, std::size_t length);
        void resize(std::size_t size) {
            if (size > capacity_) grow(size);
            size_ = size;
        }
        std::size_t size() const { return size_; }
        char* data() { return data_; }
        QByteArray take();

    private:
        void grow(std::size_t needed);

        QByteArray bytes_;
        char* data_ = nullptr;
        std::size_t size_ = 0;
        std::size_t capacity_ = 0;
    };

    Buffer out_;
    std::vector<Open> open_;
};

}  // namespace veltrion
