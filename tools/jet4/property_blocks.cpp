#include "tools/jet4/property_blocks.h"

#include "tools/jet4/jet4_format.h"
#include "tools/jet4/little_endian.h"
#include "tools/jet4/text_codec.h"

namespace jet4 {
namespace {

// Writes a block's header with a zero length; FinishBlock fills the length in.
std::size_t StartBlock(std::uint16_t type, std::vector<std::uint8_t>& out) {
  const std::size_t start = out.size();
  ByteWriter w(out);
  w.U32(0);
  w.U16(type);
  return start;
}

void FinishBlock(std::size_t start, std::vector<std::uint8_t>& out) {
  PutU32(out.data() + start, static_cast<std::uint32_t>(out.size() - start));
}

std::uint16_t ByteLength(std::u16string_view text) {
  return static_cast<std::uint16_t>(text.size() * 2);
}

}  // namespace

std::vector<std::uint8_t> EncodeProperties(std::span<const TextProperty> properties) {
  std::vector<std::uint8_t> out(fmt::kPropSignature.begin(), fmt::kPropSignature.end());
  ByteWriter w(out);

  std::size_t block = StartBlock(fmt::kPropBlockNames, out);
  for (const TextProperty& p : properties) {
    w.U16(ByteLength(p.name));
    AppendUcs2(p.name, out);
  }
  FinishBlock(block, out);

  block = StartBlock(fmt::kPropBlockObject, out);
  w.U32(fmt::kPropObjectNameHeaderSize);
  w.U16(0);  // the object itself has no name here
  for (std::size_t i = 0; i < properties.size(); ++i) {
    const std::u16string& value = properties[i].value;
    // Plain UCS-2, never the compressed form: readers that look for the
    // version scan for it as plain UCS-2.
    w.U16(static_cast<std::uint16_t>(fmt::kPropValueHeaderSize + ByteLength(value)));
    w.U8(0);  // not a DDL property: Access may change it
    w.U8(fmt::kTypeText);
    w.U16(static_cast<std::uint16_t>(i));
    w.U16(ByteLength(value));
    AppendUcs2(value, out);
  }
  FinishBlock(block, out);
  return out;
}

}  // namespace jet4
