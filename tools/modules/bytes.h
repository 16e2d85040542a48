// SPDX-License-Identifier: MIT
// Byte-level helpers shared by the module writers: little- and big-endian fields, fixed-width
// zero-padded text, and patching a field once the offset it holds is known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

using Bytes = std::vector<std::uint8_t>;

inline void put_u8(Bytes& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

inline void put_le16(Bytes& out, unsigned v) {
    put_u8(out, v);
    put_u8(out, v >> 8);
}

inline void put_le32(Bytes& out, std::uint32_t v) {
    put_le16(out, v & 0xFFFF);
    put_le16(out, v >> 16);
}

inline void put_be16(Bytes& out, unsigned v) {
    put_u8(out, v >> 8);
    put_u8(out, v);
}

// Writes text truncated to width - keep_nul bytes and padded with zeros to exactly width bytes;
// keep_nul = 1 leaves room for the terminating zero that some fields require.
inline void put_text(Bytes& out, const std::string& text, std::size_t width, std::size_t keep_nul) {
    const std::size_t room = width - keep_nul;
    for (std::size_t i = 0; i < width; ++i)
        put_u8(out, i < room && i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
}

inline void put_zeros(Bytes& out, std::size_t count) {
    out.insert(out.end(), count, 0);
}

inline void pad_to_multiple(Bytes& out, std::size_t multiple) {
    while (out.size() % multiple != 0)
        out.push_back(0);
}

inline void set_le16(Bytes& out, std::size_t at, unsigned v) {
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

inline void set_le32(Bytes& out, std::size_t at, std::uint32_t v) {
    set_le16(out, at, v & 0xFFFF);
    set_le16(out, at + 2, v >> 16);
}

} // namespace assetgen
