#include "assetgen.h"
namespace assetgen { bool write_lettering(const std::string&, const std::string&) { return true; } }
