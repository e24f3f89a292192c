#include "engine/ui/graphic.hpp"

#include "engine/data/registry.hpp"

namespace eng {

// Not creatable by itself; Image and Text take these fields from here.
ENG_REGISTER(Graphic) {
    REG_FIELD(color);
    REG_FIELD(raycast_target);
}

}  // namespace eng
