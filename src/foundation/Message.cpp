/*
 * Supplies the enumeration names that messages and traces show, and reads payload values back out.
 * An enumeration payload stores its EnumName text when it is built, so ToTrace needs no knowledge
 * of the enumeration's type.
 */
#include "foundation/Message.h"

const char* EnumName(ZunMessageType type) {
    switch (type) {
        case ZunMessageType::OnGameStart:
            return "OnGameStart";
        case ZunMessageType::OnGameEnd:
            return "OnGameEnd";
        case ZunMessageType::OnCountDown:
            return "OnCountDown";
        case ZunMessageType::OnTakeItem:
            return "OnTakeItem";
        case ZunMessageType::OnEndWeaponDuration:
            return "OnEndWeaponDuration";
        case ZunMessageType::OnCharacterKilled:
            return "OnCharacterKilled";
        case ZunMessageType::OnChangeSkin:
            return "OnChangeSkin";
        case ZunMessageType::OnDataChange:
            return "OnDataChange";
        case ZunMessageType::OnCompleteSpawnCharacter:
            return "OnCompleteSpawnCharacter";
        case ZunMessageType::OnSpawnItemOnGround:
            return "OnSpawnItemOnGround";
        case ZunMessageType::OnPlayerRevive:
            return "OnPlayerRevive";
    }
    // Reached only by a value outside the cases above. With no default in the switch, compilers
    // can warn when a new enumerator lacks a name.
    return "?";
}

const char* EnumName(DataChangeType type) {
    switch (type) {
        case DataChangeType::increase:
            return "increase";
        case DataChangeType::reduce:
            return "reduce";
    }
    return "?";
}

// An enumeration payload throws here too, although it holds an int32_t inside; it has to be read
// with AsEnum.
int32_t MessageValue::AsInt() const {
    const auto* i = std::get_if<int32_t>(&value_);
    if (i == nullptr) {
        throw InvalidCastError("message payload is not an integer");
    }
    return *i;
}

nlohmann::ordered_json MessageValue::ToTrace() const {
    if (const auto* i = std::get_if<int32_t>(&value_)) {
        return *i;
    }
    if (const auto* e = std::get_if<EnumValue>(&value_)) {
        return e->name;
    }
    const auto& o = std::get<ObjectValue>(value_);
    // The name was stored when the value was built, so it can still be traced after the component
    // is gone. A null component gives an empty name.
    return {{"object", o.name}};
}
