#pragma once
// How the C library's allocator is set for a run with a window, before the GL
// driver is loaded.

namespace eng {

// The software rasteriser takes and gives back blocks of 64 KiB or more every
// frame. Left to the allocator's defaults (which raise the size it maps from the
// system as big blocks are freed) they come from the heap and leave holes that
// the frames after spread over: about 8 MiB more resident, varying run to run.
// Mapped on their own, they go back to the system when freed.
void use_window_heap_settings();

}  // namespace eng
