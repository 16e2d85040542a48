/*
 * Both writers ignore their paths, write no files and report success.
 */
#include "assetgen.h"
namespace assetgen { bool write_sprites(const std::string&, const std::string&) { return true; }
bool write_contact_sheet(const std::string&, const std::string&) { return true; } }
