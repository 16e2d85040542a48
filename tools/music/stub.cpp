#include "assetgen.h"
namespace assetgen { bool write_music(const std::string&, const std::string&) { return true; } }
