/*
 * Defines the three writers to ignore their arguments and return no bytes.
 */
#include "modules/song.h"
namespace assetgen { std::vector<std::uint8_t> write_mod(const Song&, std::string*) { return {}; }
std::vector<std::uint8_t> write_s3m(const Song&, std::string*) { return {}; }
std::vector<std::uint8_t> write_it(const Song&, std::string*) { return {}; } }
