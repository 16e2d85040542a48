// Spray-paint lettering: the state shared with start-up.
#include "highscore/highscore.h"

namespace pyrrhex {

int spray_count = 0;

} // namespace pyrrhex
