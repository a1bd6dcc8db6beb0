#pragma once
// CRC-32 as zip and PNG compute it (reflected, polynomial EDB88320, initial and final
// complement): the check a league packet ends with.
#include <cstdint>
#include <string_view>

namespace quorvan {

std::uint32_t crc32(std::string_view bytes);

}  // namespace quorvan
