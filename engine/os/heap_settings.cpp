/*
 * Pins malloc's mmap threshold, which also stops glibc from raising it.
 */
#include "engine/os/heap_settings.hpp"

#include <malloc.h>

namespace eng {

void use_window_heap_settings() {
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
#endif
}

}  // namespace eng
