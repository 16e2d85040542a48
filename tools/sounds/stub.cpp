#include "assetgen.h"
namespace assetgen { bool write_sounds(const std::string&, const std::string&) { return true; } }
