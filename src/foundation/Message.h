#pragma once
// One post on the message bus: a type and, for some types, a payload. The payload is absent
// (not empty) for a message built from its type alone. Each payload value is an integer, an
// enumeration value or a reference to a game object or record; reading it as another kind
// throws InvalidCastError, so a sender that breaks the table of payloads fails loudly.

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "foundation/ZunMessageType.h"

class InvalidCastError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Enumerations that can travel on the bus say their names through an EnumName overload.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumName(e) } -> std::convertible_to<const char*>;
};

class MessageValue {
  public:
    MessageValue(int32_t value) : value_(value) {}  // NOLINT(google-explicit-constructor)

    template <NamedEnum E>
    MessageValue(E value)  // NOLINT(google-explicit-constructor)
        : value_(EnumValue{typeid(E), static_cast<int32_t>(value), EnumName(value)}) {}

    // A scene object's component; reads as absent once the object is gone.
    template <class T>
    requires std::is_base_of_v<engine::Component, T> MessageValue(
        T* component)  // NOLINT(google-explicit-constructor)
        : value_(ObjectValue{engine::Ref<engine::Component>(component), nullptr,
                             component != nullptr ? component->name() : std::string()}) {}

    // A plain record (a catalogue entry), carried by copy; `name` is what the trace shows.
    template <class T>
    static MessageValue Record(T record, std::string name) {
        MessageValue v(0);
        v.value_ =
            ObjectValue{{}, std::make_shared<RecordHolder<T>>(std::move(record)), std::move(name)};
        return v;
    }

    int32_t AsInt() const;

    template <NamedEnum E>
    E AsEnum() const {
        const auto* e = std::get_if<EnumValue>(&value_);
        if (e == nullptr || e->type != std::type_index(typeid(E))) {
            throw InvalidCastError("message payload is not the expected enumeration");
        }
        return static_cast<E>(e->value);
    }

    // The referenced component as T; nullptr once its object has been destroyed.
    template <class T>
    T* AsObject() const {
        const auto* o = std::get_if<ObjectValue>(&value_);
        if (o == nullptr || o->record) {
            throw InvalidCastError("message payload is not an object reference");
        }
        engine::Component* component = o->component.get();
        if (component == nullptr) {
            return nullptr;
        }
        auto* typed = dynamic_cast<T*>(component);
        if (typed == nullptr) {
            throw InvalidCastError("message payload refers to an object of another kind");
        }
        return typed;
    }

    template <class T>
    const T& AsRecord() const {
        const auto* o = std::get_if<ObjectValue>(&value_);
        const auto* holder =
            o != nullptr ? dynamic_cast<const RecordHolder<T>*>(o->record.get()) : nullptr;
        if (holder == nullptr) {
            throw InvalidCastError("message payload is not the expected record");
        }
        return holder->record;
    }

    // Integers as numbers, enumeration values by name, references as {"object": NAME}.
    nlohmann::ordered_json ToTrace() const;

  private:
    struct EnumValue {
        std::type_index type;
        int32_t value;
        const char* name;
    };
    struct RecordBase {
        virtual ~RecordBase() = default;
    };
    template <class T>
    struct RecordHolder : RecordBase {
        explicit RecordHolder(T r) : record(std::move(r)) {}
        T record;
    };
    struct ObjectValue {
        engine::Ref<engine::Component> component;
        std::shared_ptr<const RecordBase> record;
        std::string name;
    };
    std::variant<int32_t, EnumValue, ObjectValue> value_;
};

struct Message {
    ZunMessageType type;
    std::optional<std::vector<MessageValue>> data;

    explicit Message(ZunMessageType messageType) : type(messageType) {}
    Message(ZunMessageType messageType, std::vector<MessageValue> payload)
        : type(messageType), data(std::move(payload)) {}
};

// A subscriber of the bus.
class IMessageHandle {
  public:
    virtual ~IMessageHandle() = default;
    virtual void Handle(const Message& message) = 0;
};
