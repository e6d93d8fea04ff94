#pragma once
// An object's properties as MSysObjects.LvProp stores them: the signature, a
// block naming every property, then a block of the object's own values.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace jet4 {

struct TextProperty {
  std::u16string name;
  std::u16string value;
};

std::vector<std::uint8_t> EncodeProperties(std::span<const TextProperty> properties);

}  // namespace jet4
