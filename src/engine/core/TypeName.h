#pragma once
// Readable C++ type names for log lines ("MessageManager", not a mangled symbol).

#include <string>
#include <typeinfo>

namespace engine {

std::string ReadableTypeName(const std::type_info& type);

}  // namespace engine
