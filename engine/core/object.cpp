/*
 * Throws the exception for an empty Ref, with the target type's registered name in its message.
 */
#include "engine/core/object.hpp"

#include <string>

namespace eng {

NullReference::NullReference(const std::type_info& target)
    : std::logic_error("empty Ref<" + registered_name_of(target) + "> dereferenced"),
      target_(&target) {}

void throw_null_reference(const std::type_info& target) { throw NullReference(target); }

}  // namespace eng
