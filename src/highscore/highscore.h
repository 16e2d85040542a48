// The high-score subsystem: spray-paint lettering, the high-score screen and name entry.
#pragma once

namespace pyrrhex {

// Every dot of spray paint painted since start-up; it paces the pauses between dots.
extern int spray_count;

} // namespace pyrrhex
