#pragma once
// Reading the trace's bus lines back: the payload values as the bus writes them.

#include <string>

#include "engine/core/Trace.h"

// An enumeration value's name as a bus line carries it in its payload (`data`): a plain name,
// or an object with the name under "enum"; anything else as its JSON text.
inline std::string TracedEnumName(const engine::Trace::Line& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_object() && value.contains("enum")) {
        return value["enum"].get<std::string>();
    }
    return value.dump();
}
